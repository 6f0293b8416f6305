// What the save holds after every frame of every scenario script, against a recording made
// before the player's state got its one owner (tests/app/store_traces/NAME.trace). Scripts
// check a few keys at a few moments; this checks every key after every commit, so a value that
// reaches the store one frame early or late, a key written back after a clear that should stay
// absent, or a count that a scene change loses shows up here even where no script looks.
//
// A trace lists, per commit of the running game's store, the keys that differ from the commit
// before: "N KEY=V" for a new or changed value, "N -KEY" for a removed one; "boot" lines hold
// what the store held when a game booted. N counts the game's commits since its boot, so a
// change moving to another frame changes the trace.
//
// To record the traces anew (only when the store's contents are meant to change):
//   MORVALON_RECORD_STORE_TRACES=1 ./morvalon_tests --gtest_filter='StoreAfterEveryFrame*'
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/runner/ScenarioRunner.h"

namespace mv {
namespace {

namespace fs = std::filesystem;

const fs::path kProject = fs::path(MORVALON_TEST_SOURCE).parent_path();

using Entries = std::map<std::string, int32_t>;

Entries snapshot(const SaveStore& s) {
  Entries e;
  for (auto& [k, v] : s.entries()) e.emplace(k, v);
  return e;
}

void diff(const Entries& before, const Entries& after, const std::string& mark, std::ostream& out) {
  for (const auto& [k, v] : after)
    if (auto it = before.find(k); it == before.end() || it->second != v) out << mark << ' ' << k << '=' << v << '\n';
  for (const auto& [k, v] : before)
    if (!after.contains(k)) out << mark << " -" << k << '\n';
}

/// Plays `script` line by line and returns its trace.
std::string traceOf(const fs::path& script, const fs::path& shots) {
  // declared before the runner: its end quits the game, whose last commit is still traced
  std::ostringstream printed, trace;
  Entries last;
  uint64_t commits = 0;
  SaveStore* watched = nullptr;
  RunnerOptions o;
  o.assets = MORVALON_TEST_ASSETS;
  o.shots = shots;
  ScenarioRunner runner(o, printed);
  std::ifstream in(script);
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) {
    runner.runLine(line, n);
    Game* g = runner.game();
    if (!g) {
      watched = nullptr;  // quit or crashed: the next boot is a fresh game
      continue;
    }
    if (&g->store() == watched) continue;
    // a fresh boot: start from what the store holds now, then follow every commit
    watched = &g->store();
    commits = 0;
    last = snapshot(*watched);
    diff({}, last, "boot", trace);
    watched->timeCommits([&, store = watched](int64_t) {
      ++commits;
      Entries now = snapshot(*store);
      diff(last, now, std::to_string(commits), trace);
      last = std::move(now);
    });
  }
  return trace.str();
}

std::vector<fs::path> scenarios() {
  std::vector<fs::path> all;
  for (const auto& e : fs::directory_iterator(kProject / "tests" / "scenarios"))
    if (e.path().extension() == ".txt") all.push_back(e.path());
  std::sort(all.begin(), all.end());
  return all;
}

class StoreAfterEveryFrame : public ::testing::TestWithParam<fs::path> {};

TEST_P(StoreAfterEveryFrame, HoldsWhatItHeldBefore) {
  const fs::path script = GetParam();
  const fs::path recorded = kProject / "tests" / "app" / "store_traces" / (script.stem().string() + ".trace");
  const fs::path shots = fs::temp_directory_path() / ("morvalon-trace-shots-" + script.stem().string());
  fs::create_directories(shots);
  const std::string trace = traceOf(script, shots);
  fs::remove_all(shots);
  if (std::getenv("MORVALON_RECORD_STORE_TRACES")) {
    fs::create_directories(recorded.parent_path());
    std::ofstream(recorded, std::ios::binary) << trace;
    GTEST_SKIP() << "recorded " << recorded;
  }
  std::ifstream in(recorded, std::ios::binary);
  ASSERT_TRUE(in) << "no recording " << recorded;
  const std::string expected{std::istreambuf_iterator<char>(in), {}};
  if (trace == expected) return;
  // name the first line that differs, with its commit number
  std::istringstream a(expected), b(trace);
  std::string la, lb;
  for (int n = 1;; ++n) {
    const bool ha = static_cast<bool>(std::getline(a, la)), hb = static_cast<bool>(std::getline(b, lb));
    if (!ha && !hb) break;
    if (la != lb || ha != hb) {
      ADD_FAILURE() << script.filename() << ": line " << n << " of the trace: recorded \"" << (ha ? la : "(end)")
                    << "\", now \"" << (hb ? lb : "(end)") << "\"";
      return;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Scenarios, StoreAfterEveryFrame, ::testing::ValuesIn(scenarios()),
                         [](const ::testing::TestParamInfo<fs::path>& p) { return p.param.stem().string(); });

}  // namespace
}  // namespace mv
