// CommandLine.cpp — reading the arguments, describing the scenes, running a script.
#include "app/CommandLine.h"

#include <exception>  // Required for: std::exception
#include <fstream>    // Required for: std::ifstream
#include <iostream>   // Required for: std::cin, std::cerr

#include "app/ScenarioRunner.h"
#include "app/SceneDocs.h"
#include "game/GameComponents.h"
#include "platform/EngineComponents.h"

namespace mv {

CommandLine readCommandLine(int argc, char** argv, std::filesystem::path assets) {
  CommandLine c;
  c.options.assets = std::move(assets);
  for (int i = 1; i < argc && c.problem.empty() && !c.help; ++i) {
    const std::string a = argv[i];
    auto next = [&](const char* what) -> std::optional<std::string> {
      if (i + 1 < argc) return std::string(argv[++i]);
      c.problem = a + " needs " + what;
      c.withUsage = false;
      return std::nullopt;
    };
    if (a == "--headless") c.headless = true;
    else if (a == "--describe-scenes") c.describeScenes = true;
    else if (a == "--describe-commands") c.describeCommands = true;
    else if (a == "--window") c.window = true;
    else if (a == "--script") c.script = next("a file");
    else if (a == "--save") {
      if (auto v = next("a path")) c.options.save = *v;
    } else if (a == "--assets") {
      if (auto v = next("a folder")) c.options.assets = *v;
    } else if (a == "--log") {
      if (auto v = next("a file")) c.options.logFile = *v;
    } else if (a == "--seed") {
      const std::optional<std::string> s = next("a number");
      if (!s) break;
      try {
        std::size_t used = 0;
        c.options.seed = std::stoull(*s, &used);
        if (used != s->size()) c.problem = "--seed needs a number";
      } catch (const std::exception&) {
        c.problem = "--seed needs a number";
      }
    } else if (a == "--help" || a == "-h") {
      c.help = true;
    } else {
      c.problem = "unknown argument " + a;
    }
  }
  return c;
}

int describeScenesCommand(const ProgramOptions& options, std::ostream& out) {
  Registry registry;
  registerEngineComponents(registry);
  registerGameComponents(registry);
  Assets assets(options.assets, registry);
  std::string error;
  if (!describeScenes(assets, out, error)) {
    std::cerr << "morvalon: " << error << "\n";
    return 2;
  }
  return 0;
}

int runScriptCommand(const ProgramOptions& options, const std::string& script, std::ostream& out,
                     RunViewerOpener viewer) {
  ScenarioRunner runner(options, out, std::move(viewer));
  if (script == "-") return runner.run(std::cin);
  std::ifstream in(script);
  if (!in) {
    out << "ERROR: cannot read script " << script << "\n0 passed, 0 failed" << std::endl;
    return 2;
  }
  return runner.run(in);
}

}  // namespace mv
