// main.cpp — the program: `morvalon` plays in a window, `morvalon --headless --script FILE`
// runs a scenario script. Without a display, plain `morvalon` shows a short headless demo.
#include <filesystem>  // Required for: std::filesystem::exists
#include <iostream>    // Required for: std::cout, std::cerr

#include "app/CommandLine.h"
#include "app/Game.h"
#include "app/ScenarioRunner.h"
#include "app/Window.h"

namespace {

int usage(const char* why) {
  std::cerr << "morvalon: " << why << "\n"
            << "usage: morvalon [--assets DIR] [--save PATH] [--seed N] [--log FILE]\n"
            << "       morvalon --headless --script FILE|- [--window] [--save PATH] [--seed N] [--assets DIR] [--log FILE]\n"
            << "       morvalon --describe-scenes [--assets DIR]\n"
            << "       morvalon --describe-commands\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const mv::CommandLine c = mv::readCommandLine(argc, argv, mv::defaultAssetsFolder());
  if (!c.problem.empty()) {
    if (c.withUsage) return usage(c.problem.c_str());
    std::cerr << "morvalon: " << c.problem << "\n";
    return 2;
  }
  if (c.help) {
    usage("help");
    return 0;
  }
  if (c.describeCommands) {  // the runner's own table: no assets needed
    mv::describeCommands(std::cout);
    return 0;
  }
  if (!std::filesystem::exists(c.options.assets / "scenes"))
    return usage(("no assets folder at " + c.options.assets.string()).c_str());
  if (c.describeScenes) return mv::describeScenesCommand(c.options, std::cout);
  if (c.headless || c.script) {
    if (!c.script) return usage("--headless needs --script FILE");
    return mv::runScriptCommand(c.options, *c.script, std::cout,
                                c.window ? mv::RunViewerOpener(mv::openRunViewer) : nullptr);
  }
  return mv::runWindow(c.options, std::cout);
}
