// RunScript.h — a scenario script given as text, run headless on the game's assets: the exit
// status, the counts of passed and failed checks, and everything the runner printed.
#pragma once

#include <sstream>  // Required for: std::ostringstream, std::istringstream
#include <string>   // Required for: std::string

#include "app/runner/ScenarioRunner.h"

namespace mv::test {

struct ScriptRun {
  int status = 0;
  int passed = 0;
  int failed = 0;
  std::string out;
};

inline ScriptRun runScript(const std::string& script) {
  RunnerOptions o;
  o.assets = MORVALON_TEST_ASSETS;
  std::ostringstream out;
  std::istringstream in(script);
  ScenarioRunner r(o, out);
  ScriptRun run;
  run.status = r.run(in);
  run.passed = r.passed();
  run.failed = r.failed();
  run.out = out.str();
  return run;
}

}  // namespace mv::test
