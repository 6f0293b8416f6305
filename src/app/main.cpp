// main.cpp — the program: `morvalon` plays in a window, `morvalon --headless --script FILE`
// runs a scenario script. Without a display, plain `morvalon` shows a short headless demo.
#include <fstream>
#include <iostream>
#include <string>

#include "app/Options.h"
#include "app/ScenarioRunner.h"
#include "app/SceneDocs.h"
#include "app/Window.h"
#include "game/GameComponents.h"
#include "platform/EngineComponents.h"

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
  bool headless = false;
  bool describe = false;
  bool listCommands = false;
  bool window = false;  // the runner shows its frames in a window too
  std::optional<std::string> script;
  mv::ProgramOptions opts;
  opts.assets = mv::defaultAssetsFolder();
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto next = [&](const char* what) -> std::string {
      if (i + 1 >= argc) {
        std::cerr << "morvalon: " << a << " needs " << what << "\n";
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--headless") headless = true;
    else if (a == "--describe-scenes") describe = true;
    else if (a == "--describe-commands") listCommands = true;
    else if (a == "--window") window = true;
    else if (a == "--script") script = next("a file");
    else if (a == "--save") opts.save = next("a path");
    else if (a == "--assets") opts.assets = next("a folder");
    else if (a == "--log") opts.logFile = next("a file");
    else if (a == "--seed") {
      const std::string s = next("a number");
      try {
        std::size_t used = 0;
        opts.seed = std::stoull(s, &used);
        if (used != s.size()) return usage("--seed needs a number");
      } catch (const std::exception&) {
        return usage("--seed needs a number");
      }
    } else if (a == "--help" || a == "-h") {
      usage("help");
      return 0;
    } else {
      return usage(("unknown argument " + a).c_str());
    }
  }
  if (listCommands) {  // the runner's own table: no assets needed
    mv::describeCommands(std::cout);
    return 0;
  }
  if (!std::filesystem::exists(opts.assets / "scenes"))
    return usage(("no assets folder at " + opts.assets.string()).c_str());
  if (describe) {
    mv::Registry registry;
    mv::registerEngineComponents(registry);
    mv::registerGameComponents(registry);
    mv::Assets assets(opts.assets, registry);
    std::string error;
    if (!mv::describeScenes(assets, std::cout, error)) {
      std::cerr << "morvalon: " << error << "\n";
      return 2;
    }
    return 0;
  }
  if (headless || script) {
    if (!script) return usage("--headless needs --script FILE");
    mv::ScenarioRunner runner(opts, std::cout, window ? mv::RunViewerOpener(mv::openRunViewer) : nullptr);
    if (*script == "-") return runner.run(std::cin);
    std::ifstream in(*script);
    if (!in) {
      std::cout << "ERROR: cannot read script " << *script << "\n0 passed, 0 failed" << std::endl;
      return 2;
    }
    return runner.run(in);
  }
  return mv::runWindow(opts, std::cout);
}
