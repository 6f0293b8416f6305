// ScriptCommand.cpp — reading a script from a file, a pipe or standard input for the runner.
#include "app/runner/ScriptCommand.h"

#include <filesystem>  // Required for: std::filesystem::status()
#include <fstream>     // Required for: std::ifstream
#include <iostream>    // Required for: std::cin

#include "app/runner/ScenarioRunner.h"

namespace mv {

int runScriptCommand(const ProgramOptions& options, const std::string& script, std::ostream& out,
                     RunViewerOpener viewer) {
  if (script == "-") return ScenarioRunner(options, out, std::move(viewer)).run(std::cin);
  const auto refuse = [&](const std::string& why) {
    out << "ERROR: cannot read script " << script << why << "\n0 passed, 0 failed" << std::endl;
    return 2;
  };
  // A folder opens and reads as nothing, a device as nothing or without end: neither is a
  // script, whatever it would read as. A pipe (`--script <(...)`) is one.
  std::error_code ec;
  const std::filesystem::file_status st = std::filesystem::status(script, ec);
  if (std::filesystem::is_directory(st)) return refuse(": it is a folder, not a file");
  if (std::filesystem::is_character_file(st) || std::filesystem::is_block_file(st))
    return refuse(": it is a device, not a file");
  std::ifstream in(script);
  if (!in) return refuse("");
  return ScenarioRunner(options, out, std::move(viewer)).run(in);
}

FrontEndRun withRunner(FrontEnd front, std::function<int(const ProgramOptions&)> play, RunViewerOpener viewer) {
  FrontEndRun run;
  run.front = front;
  run.play = std::move(play);
  run.viewer = std::move(viewer);
  run.script = [](const ProgramOptions& options, const std::string& script, std::ostream& out,
                  RunViewerOpener viewer) { return runScriptCommand(options, script, out, std::move(viewer)); };
  run.describeCommands = describeCommands;
  return run;
}

}  // namespace mv
