// CommandLine.cpp — reading the arguments, the usage, the help and the version, describing the
// scenes, handing a script to the runner its front end gave.
#include "app/CommandLine.h"

#include <cstdint>   // Required for: uint64_t, UINT64_MAX
#include <iostream>  // Required for: std::cout, std::cerr

#include "app/SceneDocs.h"
#include "game/GameComponents.h"
#include "platform/EngineComponents.h"
#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"

#ifndef MORVALON_VERSION
#error "MORVALON_VERSION comes from the project's version in CMakeLists.txt"
#endif

namespace mv {

namespace {

// Turns the program's arguments into a CommandLine and carries out what they ask. Parser and help
// share one table of flags: findFlag looks rows up for readCommandLine, and printHelp prints the
// same rows through helpOf. runCommandLine reads everything first, then runs the first command
// that applies, calling the functions its front end supplied for playing, for scripts and for the
// command list. Arguments that cannot be used go through usageError and end with status 2.
enum class Flag { Headless, Script, Window, Effects, Shots, Save, Seed, Assets, Log, DescribeScenes, DescribeCommands, Version, Help };

/// One flag: how it is written, the value it takes and what it does. The parser, --help and the
/// manual page (made from --help by the build) all come from these rows.
struct FlagRow {
  // The rows name their fields with designated initializers, which must follow the order of
  // declaration here.
  Flag flag;
  const char* name;
  const char* alias = nullptr;     ///< a second spelling ("-h")
  const char* value = nullptr;     ///< the value's placeholder; none: the flag takes no value
  // Must be set wherever `value` is: the message for a missing value appends it without a null
  // check.
  const char* needs = nullptr;     ///< what a missing value is called in the message ("a file")
  const char* help = nullptr;      ///< what it does, one line
  const char* pageHelp = nullptr;  ///< the same in the browser's build; none: as `help`; "": not there
};

// The order here is the order in --help. A new row also needs an enumerator and a case in
// readCommandLine, and the usage lines in printUsage are written by hand, so they have to be
// extended separately.
const FlagRow kFlags[] = {
    {.flag = Flag::Headless, .name = "--headless", .help = "run without a window (needs --script)",
     .pageHelp = "run without the canvas (needs --script)"},
    {.flag = Flag::Script, .name = "--script", .value = "FILE|-", .needs = "a file",
     .help = "run the scenario script FILE on the simulated clock (\"-\": standard input)"},
    {.flag = Flag::Window, .name = "--window", .help = "with --script: show the run's frames in a window too",
     .pageHelp = ""},
    {.flag = Flag::Effects, .name = "--effects",
     .help = "with --script: play the effects the frames ask for, aged with them and drawn into shots"},
    {.flag = Flag::Shots, .name = "--shots", .value = "DIR", .needs = "a folder",
     .help = "with --script: the only folder `shot` writes pictures into (default: the working folder)",
     .pageHelp = "with --script: the only folder `shot` writes pictures into (the page gives /shots)"},
    {.flag = Flag::Save, .name = "--save", .value = "PATH", .needs = "a path",
     .help = "the save file (default: $XDG_DATA_HOME/morvalon/save.db; a script: a fresh one)",
     .pageHelp = "the save file (default: the one kept in the browser; a script: a fresh one)"},
    {.flag = Flag::Seed, .name = "--seed", .value = "N", .needs = "a number",
     .help = "the random seed, a whole number (default: the game's own)"},
    {.flag = Flag::Assets, .name = "--assets", .value = "DIR", .needs = "a folder",
     .help = "the assets folder (default: $MORVALON_ASSETS, else the installed one, else ./assets)",
     .pageHelp = "the assets folder (default: the one packed into the page, /assets)"},
    {.flag = Flag::Log, .name = "--log", .value = "FILE", .needs = "a file", .help = "also write the debug log to FILE"},
    {.flag = Flag::DescribeScenes, .name = "--describe-scenes",
     .help = "print every scene's objects and wiring (docs/scenes.md) and exit"},
    {.flag = Flag::DescribeCommands, .name = "--describe-commands",
     .help = "print the script commands (docs/runner.md) and exit"},
    {.flag = Flag::Version, .name = "--version", .help = "print \"morvalon VERSION\" and exit"},
    {.flag = Flag::Help, .name = "--help", .alias = "-h", .help = "print this help and exit"},
};

// Only an exact spelling matches, so "--seed=5" is an unknown argument; the value has to be the
// next argument. The alias is tested for null first because comparing a std::string with a null
// pointer is undefined.
const FlagRow* findFlag(const std::string& a) {
  for (const FlagRow& row : kFlags)
    if (a == row.name || (row.alias && a == row.alias)) return &row;
  return nullptr;
}

// An empty `pageHelp` is still a non-null pointer, so it wins over `help` on the page and tells
// printHelp to leave the row out.
const char* helpOf(const FlagRow& row, FrontEnd front) {
  return front == FrontEnd::Page && row.pageHelp ? row.pageHelp : row.help;
}

/// A seed: decimal digits only, and no more than 64 bits hold (std::stoull alone would take
/// "-1" as 2^64 - 1, and " 7").
std::optional<uint64_t> readSeed(const std::string& s) {
  // UINT64_MAX has 20 digits, so anything longer is refused, even when the extra characters are
  // leading zeros.
  if (s.empty() || s.size() > 20) return std::nullopt;
  uint64_t v = 0;
  for (char ch : s) {
    if (ch < '0' || ch > '9') return std::nullopt;
    const uint64_t digit = static_cast<uint64_t>(ch - '0');
    // Tested before multiplying, since unsigned arithmetic would wrap silently. With v =
    // 1844674407370955161 a next digit of 5 gives exactly UINT64_MAX and passes; a 6 lowers the
    // limit to 1844674407370955160 and is refused.
    if (v > (UINT64_MAX - digit) / 10) return std::nullopt;
    v = v * 10 + digit;
  }
  return v;
}

}  // namespace

CommandLine readCommandLine(int argc, char** argv, std::filesystem::path assets) {
  CommandLine c;
  // Set before the loop, so that --assets can replace it.
  c.options.assets = std::move(assets);
  // A problem, --help or --version ends the reading, so whichever comes first decides: "--help
  // --bogus" prints the help, "--bogus --help" is a usage error.
  for (int i = 1; i < argc && c.problem.empty() && !c.help && !c.version; ++i) {
    const std::string a = argv[i];
    const FlagRow* row = findFlag(a);
    if (!row) {
      c.problem = "unknown argument " + a;
      break;
    }
    std::string v;
    if (row->value) {
      if (i + 1 >= argc) {
        c.problem = a + " needs " + row->needs;
        break;
      }
      // The next argument is taken whatever it looks like: "--script --headless" names a script
      // called "--headless" and doesn't set the flag. The increment keeps the loop from reading
      // the value as a flag. When a flag is repeated, its last value stays.
      v = argv[++i];
    }
    switch (row->flag) {
      case Flag::Headless: c.headless = true; break;
      case Flag::Script: c.script = v; break;
      case Flag::Window: c.window = true; break;
      case Flag::Effects: c.options.effects = true; break;
      case Flag::Shots: c.options.shots = v; break;
      case Flag::Save: c.options.save = v; break;
      case Flag::Assets: c.options.assets = v; break;
      case Flag::Log: c.options.logFile = v; break;
      case Flag::Seed:
        // An unreadable number leaves the seed empty, which is how the next line notices it; the
        // problem set there then ends the loop.
        c.options.seed = readSeed(v);
        if (!c.options.seed) c.problem = "--seed needs a number";
        break;
      case Flag::DescribeScenes: c.describeScenes = true; break;
      case Flag::DescribeCommands: c.describeCommands = true; break;
      case Flag::Version: c.version = true; break;
      case Flag::Help: c.help = true; break;
    }
  }
  return c;
}

const char* programVersion() { return MORVALON_VERSION; }

std::string versionLine() { return std::string("morvalon ") + programVersion(); }

void printUsage(std::ostream& out, FrontEnd front) {
  // The page's lines leave out --window, in step with that flag's empty `pageHelp`.
  if (front == FrontEnd::Page) {
    out << "usage: morvalon [--save PATH] [--seed N] [--assets DIR] [--log FILE]\n"
        << "       morvalon --headless --script FILE|- [--effects] [--shots DIR] [--save PATH] [--seed N] [--assets DIR] [--log FILE]\n";
  } else {
    out << "usage: morvalon [--assets DIR] [--save PATH] [--seed N] [--log FILE]\n"
        << "       morvalon --headless --script FILE|- [--window] [--effects] [--shots DIR] [--save PATH] [--seed N] "
           "[--assets DIR] "
           "[--log FILE]\n";
  }
  out << "       morvalon --describe-scenes [--assets DIR]\n"
      << "       morvalon --describe-commands\n"
      << "       morvalon --version | --help\n";
}

void printHelp(std::ostream& out, FrontEnd front) {
  out << versionLine() << " - steer your planet through space: a 2D arcade game\n"
      << (front == FrontEnd::Page ? "In the page it plays in the canvas; with --script it runs a scenario script.\n"
                                  : "Without arguments it plays in a window (without a display: a short headless\n"
                                    "demo); with --script it runs a scenario script.\n")
      << "\n";
  printUsage(out, front);
  out << "\noptions:\n";
  for (const FlagRow& row : kFlags) {
    const char* text = helpOf(row, front);
    // An empty text marks a flag this front end doesn't have.
    if (!*text) continue;
    // Text starts 22 characters after the two-space indent: "-h, --help" is 10 long and gets 12
    // spaces, "--script FILE|-" is 15 and gets 7. From 20 characters on, the gap stays at two.
    std::string spelled = row.alias ? std::string(row.alias) + ", " + row.name : std::string(row.name);
    if (row.value) spelled += std::string(" ") + row.value;
    // two spaces at least between the flag and its text: the manual page is cut from this there
    out << "  " << spelled << std::string(spelled.size() < 20 ? 22 - spelled.size() : 2, ' ') << text << "\n";
  }
}

// Everything goes to standard error, which keeps standard output free for what a command prints.
int usageError(const std::string& why, FrontEnd front) {
  std::cerr << "morvalon: " << why << "\n";
  printUsage(std::cerr, front);
  return 2;
}

int describeScenesCommand(const ProgramOptions& options, std::ostream& out) {
  // Both sets of components are registered before Assets is built on the registry.
  Registry registry;
  registerEngineComponents(registry);
  registerGameComponents(registry);
  Assets assets(options.assets, registry);
  std::string error;
  // A failure here is about the assets, not the arguments, so the reason is printed without the
  // usage although the status is 2 as well.
  if (!describeScenes(assets, out, error)) {
    std::cerr << "morvalon: " << error << "\n";
    return 2;
  }
  return 0;
}

int runCommandLine(int argc, char** argv, std::filesystem::path assets, const FrontEndRun& run) {
  const CommandLine c = readCommandLine(argc, argv, std::move(assets));
  // Has to come first: after a problem the other fields hold only what was read up to that point.
  if (!c.problem.empty()) return usageError(c.problem, run.front);
  if (c.help) {
    printHelp(std::cout, run.front);
    return 0;
  }
  if (c.version) {
    std::cout << versionLine() << "\n";
    return 0;
  }
  // The parser accepts --window for every front end; one without a viewer refuses it here, in the
  // same words as for an unknown flag.
  if (c.window && !run.viewer) return usageError("unknown argument --window", run.front);
  if (c.describeCommands) {  // the runner's own table: no assets needed
    // Calling an empty std::function throws std::bad_function_call, so a front end without the
    // table gets a usage error instead.
    if (!run.describeCommands) return usageError("unknown argument --describe-commands", run.front);
    run.describeCommands(std::cout);
    return 0;
  }
  // Checked before any scene, script or game starts, so a bad log path is reported at once. The
  // commands that have already returned above ignore --log.
  if (std::string why; c.options.logFile && !Log::writable(*c.options.logFile, why))
    return usageError("--log " + c.options.logFile->string() + ": cannot write there: " + why, run.front);
  // Only the presence of a `scenes` entry is tested. Describing scenes, running a script and
  // playing all come after this check.
  if (!std::filesystem::exists(c.options.assets / "scenes"))
    return usageError("no assets folder at " + c.options.assets.string(), run.front);
  if (c.describeScenes) return describeScenesCommand(c.options, std::cout);
  // --script is enough to run a script, with or without --headless; --headless alone is refused
  // because it has nothing to run.
  if (c.headless || c.script) {
    if (!c.script) return usageError("--headless needs --script FILE", run.front);
    // Names the flag that led here; when both were given, that is --headless.
    if (!run.script) return usageError("unknown argument " + std::string(c.headless ? "--headless" : "--script"), run.front);
    // The viewer is handed on only when --window was given, so a script otherwise runs without one
    // even where the front end could show it.
    return run.script(c.options, *c.script, std::cout, c.window ? run.viewer : nullptr);
  }
  // Called without a check, so every front end has to set `play`. Flags that only matter with
  // --script, such as --window, have no effect of their own on this path.
  return run.play(c.options);
}

}  // namespace mv
