// WebMain.cpp — the program in its WebAssembly build, on the files the build packs into the
// program's virtual file system (the assets in /assets, the fonts where the renderer looks for
// them). The page (page/index.html) starts it one of two ways:
//   morvalon.js                       the game in the page's canvas (WebPlay.h)
//   morvalon.js --headless --script FILE|- [--save PATH] [--seed N] [--assets DIR] [--log FILE]
//                                     a scenario script on the simulated clock, no canvas
//   morvalon.js --describe-scenes [--assets DIR]
//   morvalon.js --describe-commands
//   morvalon.js --version | --help
// Under node, `--script -` reads the script from standard input.
#include <filesystem>  // Required for: std::filesystem::exists
#include <iostream>    // Required for: std::cout, std::cerr

#include "app/CommandLine.h"
#include "app/ScenarioRunner.h"
#include "app/web/WebPlay.h"

namespace {

// Where the build packs assets/ (--preload-file assets@/assets).
constexpr const char* kPackedAssets = "/assets";

}  // namespace

int main(int argc, char** argv) {
  constexpr mv::FrontEnd kFront = mv::FrontEnd::Page;
  const mv::CommandLine c = mv::readCommandLine(argc, argv, kPackedAssets);
  if (!c.problem.empty()) return mv::usageError(c.problem, kFront);
  if (c.help) {
    mv::printHelp(std::cout, kFront);
    return 0;
  }
  if (c.version) {
    std::cout << mv::versionLine() << "\n";
    return 0;
  }
  if (c.window) return mv::usageError("unknown argument --window", kFront);  // the page is the window
  if (c.describeCommands) {
    mv::describeCommands(std::cout);
    return 0;
  }
  if (!std::filesystem::exists(c.options.assets / "scenes"))
    return mv::usageError("no assets folder at " + c.options.assets.string(), kFront);
  if (c.describeScenes) return mv::describeScenesCommand(c.options, std::cout);
  if (c.script) return mv::runScriptCommand(c.options, *c.script, std::cout);
  if (c.headless) return mv::usageError("--headless needs --script FILE|-", kFront);
  return mv::playInPage(c.options, std::cout);
}
