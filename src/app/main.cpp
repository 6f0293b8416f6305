// main.cpp — the program: `morvalon` plays in a window, `morvalon --headless --script FILE`
// runs a scenario script. Without a display, plain `morvalon` shows a short headless demo.
// `--help` lists every flag, `--version` prints the version; bad arguments exit with 2.
#include <filesystem>  // Required for: std::filesystem::exists
#include <iostream>    // Required for: std::cout, std::cerr

#include "app/CommandLine.h"
#include "app/Game.h"
#include "app/ScenarioRunner.h"
#include "app/Window.h"

int main(int argc, char** argv) {
  constexpr mv::FrontEnd kFront = mv::FrontEnd::Desktop;
  const mv::CommandLine c = mv::readCommandLine(argc, argv, mv::defaultAssetsFolder());
  if (!c.problem.empty()) return mv::usageError(c.problem, kFront);
  if (c.help) {
    mv::printHelp(std::cout, kFront);
    return 0;
  }
  if (c.version) {
    std::cout << mv::versionLine() << "\n";
    return 0;
  }
  if (c.describeCommands) {  // the runner's own table: no assets needed
    mv::describeCommands(std::cout);
    return 0;
  }
  if (!std::filesystem::exists(c.options.assets / "scenes"))
    return mv::usageError("no assets folder at " + c.options.assets.string(), kFront);
  if (c.describeScenes) return mv::describeScenesCommand(c.options, std::cout);
  if (c.headless || c.script) {
    if (!c.script) return mv::usageError("--headless needs --script FILE", kFront);
    return mv::runScriptCommand(c.options, *c.script, std::cout,
                                c.window ? mv::RunViewerOpener(mv::openRunViewer) : nullptr);
  }
  return mv::runWindow(c.options, std::cout);
}
