// ScriptCommand.h — the runner's part of the command line: `--script FILE` run headless, and
// `--describe-commands`. Every front end hands these to runCommandLine (FrontEndRun), so the
// shared command line stands below the runner and knows it only through them.
#pragma once

#include <functional>  // Required for: std::function
#include <ostream>     // Required for: std::ostream
#include <string>      // Required for: std::string

#include "app/CommandLine.h"

namespace mv {

/// Runs the scenario script `script` ("-": standard input) headless; the runner's exit code. A
/// folder or a device is refused before anything runs (status 2).
int runScriptCommand(const ProgramOptions& options, const std::string& script, std::ostream& out,
                     RunViewerOpener viewer = nullptr);

/// A front end's commands: how it plays and whether it shows a script's frames (--window),
/// with the runner's script and table beside them.
FrontEndRun withRunner(FrontEnd front, std::function<int(const ProgramOptions&)> play, RunViewerOpener viewer);

}  // namespace mv
