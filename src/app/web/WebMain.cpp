// WebMain.cpp — the program in its WebAssembly build, on the files the build packs into the
// program's virtual file system (the assets in /assets, the fonts where the renderer looks for
// them). The page (page/index.html) starts it one of two ways:
//   morvalon.js                       the game in the page's canvas (WebPlay.h)
//   morvalon.js --headless --script FILE|- [--save PATH] [--seed N] [--assets DIR] [--log FILE]
//                                     a scenario script on the simulated clock, no canvas
//   morvalon.js --describe-scenes [--assets DIR]
//   morvalon.js --describe-commands
// Under node, `--script -` reads the script from standard input.
#include <filesystem>  // Required for: std::filesystem::exists
#include <iostream>    // Required for: std::cout, std::cerr

#include "app/CommandLine.h"
#include "app/ScenarioRunner.h"
#include "app/web/WebPlay.h"

namespace {

// Where the build packs assets/ (--preload-file assets@/assets).
constexpr const char* kPackedAssets = "/assets";

int usage(const char* why) {
  std::cerr << "morvalon: " << why << "\n"
            << "usage: morvalon [--save PATH] [--seed N] [--assets DIR] [--log FILE]\n"
            << "       morvalon --headless --script FILE|- [--save PATH] [--seed N] [--assets DIR] [--log FILE]\n"
            << "       morvalon --describe-scenes [--assets DIR]\n"
            << "       morvalon --describe-commands\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const mv::CommandLine c = mv::readCommandLine(argc, argv, kPackedAssets);
  if (!c.problem.empty()) {
    if (c.withUsage) return usage(c.problem.c_str());
    std::cerr << "morvalon: " << c.problem << "\n";
    return 2;
  }
  if (c.help) {
    usage("help");
    return 0;
  }
  if (c.window) return usage("unknown argument --window");  // the page is the window
  if (c.describeCommands) {
    mv::describeCommands(std::cout);
    return 0;
  }
  if (!std::filesystem::exists(c.options.assets / "scenes"))
    return usage(("no assets folder at " + c.options.assets.string()).c_str());
  if (c.describeScenes) return mv::describeScenesCommand(c.options, std::cout);
  if (c.script) return mv::runScriptCommand(c.options, *c.script, std::cout);
  if (c.headless) return usage("--headless needs --script FILE|-");
  return mv::playInPage(c.options, std::cout);
}
