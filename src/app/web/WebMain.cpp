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
#include <iostream>  // Required for: std::cout

#include "app/CommandLine.h"
#include "app/runner/ScriptCommand.h"
#include "app/web/WebPlay.h"

namespace {

// Where the build packs assets/ (--preload-file assets@/assets).
constexpr const char* kPackedAssets = "/assets";

}  // namespace

int main(int argc, char** argv) {
  // the page is the window: no --window here
  const mv::FrontEndRun page = mv::withRunner(
      mv::FrontEnd::Page, [](const mv::ProgramOptions& options) { return mv::playInPage(options, std::cout); },
      nullptr);
  return mv::runCommandLine(argc, argv, kPackedAssets, page);
}
