// main.cpp — the program: `morvalon` plays in a window, `morvalon --headless --script FILE`
// runs a scenario script. Without a display, plain `morvalon` shows a short headless demo.
// `--help` lists every flag, `--version` prints the version; bad arguments exit with 2.
#include <iostream>  // Required for: std::cout

#include "app/CommandLine.h"
#include "app/Game.h"
#include "app/desktop/Window.h"
#include "app/desktop/WindowDisplay.h"  // Required for: openRunViewer()
#include "app/runner/ScriptCommand.h"

int main(int argc, char** argv) {
  const mv::FrontEndRun desktop = mv::withRunner(
      mv::FrontEnd::Desktop, [](const mv::ProgramOptions& options) { return mv::runWindow(options, std::cout); },
      mv::openRunViewer);
  return mv::runCommandLine(argc, argv, mv::defaultAssetsFolder(), desktop);
}
