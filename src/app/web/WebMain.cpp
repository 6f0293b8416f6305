// WebMain.cpp — the program in its WebAssembly build: the headless runner and the scene and
// command descriptions, on the files the build packs into the program's virtual file system
// (the assets in /assets, the fonts where the renderer looks for them). No window yet.
//   morvalon.js --headless --script FILE|- [--save PATH] [--seed N] [--assets DIR] [--log FILE]
//   morvalon.js --describe-scenes [--assets DIR]
//   morvalon.js --describe-commands
// Under node, `--script -` reads the script from standard input.
#include <cstdlib>     // Required for: std::exit
#include <exception>   // Required for: std::exception
#include <filesystem>  // Required for: std::filesystem::exists
#include <fstream>     // Required for: std::ifstream
#include <iostream>    // Required for: std::cin, std::cout, std::cerr
#include <optional>    // Required for: std::optional
#include <string>      // Required for: std::string, std::stoull

#include "app/Options.h"
#include "app/ScenarioRunner.h"
#include "app/SceneDocs.h"
#include "game/GameComponents.h"
#include "platform/EngineComponents.h"

namespace {

// Where the build packs assets/ (--preload-file assets@/assets).
constexpr const char* kPackedAssets = "/assets";

int usage(const char* why) {
  std::cerr << "morvalon: " << why << "\n"
            << "usage: morvalon --headless --script FILE|- [--save PATH] [--seed N] [--assets DIR] [--log FILE]\n"
            << "       morvalon --describe-scenes [--assets DIR]\n"
            << "       morvalon --describe-commands\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  bool describe = false;
  bool listCommands = false;
  std::optional<std::string> script;
  mv::ProgramOptions opts;
  opts.assets = kPackedAssets;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto next = [&](const char* what) -> std::string {
      if (i + 1 >= argc) {
        std::cerr << "morvalon: " << a << " needs " << what << "\n";
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--headless") continue;  // the only way this build plays
    if (a == "--describe-scenes") describe = true;
    else if (a == "--describe-commands") listCommands = true;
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
  if (listCommands) {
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
  if (!script) return usage("this build runs scenario scripts only: --headless --script FILE|-");
  mv::ScenarioRunner runner(opts, std::cout);
  if (*script == "-") return runner.run(std::cin);
  std::ifstream in(*script);
  if (!in) {
    std::cout << "ERROR: cannot read script " << *script << "\n0 passed, 0 failed" << std::endl;
    return 2;
  }
  return runner.run(in);
}
