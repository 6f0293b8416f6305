// CommandLine.h — the program's arguments, read the same way by every build (the desktop's and
// the browser's), and the two things every build can do without a window: describe the scenes
// and run a scenario script.
#pragma once

#include <filesystem>  // Required for: std::filesystem::path
#include <optional>    // Required for: std::optional
#include <ostream>     // Required for: std::ostream
#include <string>      // Required for: std::string

#include "app/Options.h"
#include "app/RunViewer.h"

namespace mv {

struct CommandLine {
  bool headless = false;          ///< --headless
  bool describeScenes = false;    ///< --describe-scenes
  bool describeCommands = false;  ///< --describe-commands
  bool window = false;            ///< --window: the runner shows its frames in a window too
  bool help = false;              ///< --help or -h
  std::optional<std::string> script;  ///< --script FILE, "-" for standard input
  ProgramOptions options;
  /// Not empty: the arguments cannot be used; said with the usage when `withUsage`, else alone.
  std::string problem;
  bool withUsage = true;
};

/// Reads the arguments; `assets` is the folder used unless --assets names another.
CommandLine readCommandLine(int argc, char** argv, std::filesystem::path assets);

/// Prints every scene's objects and wiring (docs/scenes.md); 0, or 2 with the reason on
/// standard error.
int describeScenesCommand(const ProgramOptions& options, std::ostream& out);

/// Runs the scenario script `script` ("-": standard input) headless; the runner's exit code.
int runScriptCommand(const ProgramOptions& options, const std::string& script, std::ostream& out,
                     RunViewerOpener viewer = nullptr);

}  // namespace mv
