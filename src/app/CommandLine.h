// CommandLine.h — the program's arguments, read the same way by every build (the desktop's and
// the browser's), its usage, help and version, and the two things every build can do without a
// window: describe the scenes and run a scenario script (through the runner its front end gives).
#pragma once

#include <filesystem>  // Required for: std::filesystem::path
#include <functional>  // Required for: std::function
#include <optional>    // Required for: std::optional
#include <ostream>     // Required for: std::ostream
#include <string>      // Required for: std::string

#include "app/Options.h"
#include "app/RunViewer.h"

namespace mv {

/// Which program reads the arguments: the desktop's (a window of its own) or the browser page's.
enum class FrontEnd { Desktop, Page };

struct CommandLine {
  bool headless = false;          ///< --headless
  bool describeScenes = false;    ///< --describe-scenes
  bool describeCommands = false;  ///< --describe-commands
  bool window = false;            ///< --window: the runner shows its frames in a window too
  bool help = false;              ///< --help or -h
  bool version = false;           ///< --version
  std::optional<std::string> script;  ///< --script FILE, "-" for standard input
  ProgramOptions options;
  /// Not empty: the arguments cannot be used (an unknown flag, a flag without its value, a bad
  /// number); the program says it with the usage and exits with 2.
  std::string problem;
};

/// Reads the arguments; `assets` is the folder used unless --assets names another. Reading stops
/// at the first problem, and at --help or --version (what follows them is not looked at).
CommandLine readCommandLine(int argc, char** argv, std::filesystem::path assets);

/// The program's version as the build names it (the project's version in CMakeLists.txt).
const char* programVersion();
/// "morvalon VERSION", what --version prints.
std::string versionLine();
/// The ways to start the program, one line each ("usage: morvalon ...").
void printUsage(std::ostream& out, FrontEnd front);
/// --help: what the program is, the usage, then every flag on a line of its own.
void printHelp(std::ostream& out, FrontEnd front);
/// "morvalon: WHY" and the usage on standard error; returns 2, the exit code for bad arguments.
int usageError(const std::string& why, FrontEnd front);

/// Prints every scene's objects and wiring (docs/scenes.md); 0, or 2 with the reason on
/// standard error.
int describeScenesCommand(const ProgramOptions& options, std::ostream& out);

/// What a front end adds to the commands every build has: how it plays, and whether it can show
/// a scenario script's frames (--window).
struct FrontEndRun {
  FrontEnd front = FrontEnd::Desktop;
  std::function<int(const ProgramOptions&)> play;  ///< no command given: the game
  RunViewerOpener viewer;                          ///< for --window; none: --window is refused
  /// --script FILE (with --headless): the runner's (app/runner/ScriptCommand.h, withRunner()).
  std::function<int(const ProgramOptions&, const std::string& script, std::ostream& out, RunViewerOpener viewer)>
      script;
  std::function<void(std::ostream&)> describeCommands;  ///< --describe-commands: the runner's table
};

/// The whole program after its front end is chosen: reads the arguments (`assets` unless
/// --assets), then --help, --version, --describe-commands, the assets' check, --describe-scenes,
/// a script, else `run.play`. The exit status.
int runCommandLine(int argc, char** argv, std::filesystem::path assets, const FrontEndRun& run);

}  // namespace mv
