// Replays every input a fuzzer once broke the game with (fuzz/regressions/TARGET/*) through the
// fuzzer's own entry point, in every ordinary build: each must come back with a clear answer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "FuzzEntries.h"

namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(FuzzRegressions, EveryKeptInputGetsAClearAnswer) {
  const fs::path root = MORVALON_FUZZ_REGRESSIONS;
  ASSERT_TRUE(fs::is_directory(root)) << root;
  int replayed = 0;
  for (const auto& dir : fs::directory_iterator(root)) {
    if (!dir.is_directory()) continue;
    const std::string target = dir.path().filename().string();
    const mv::fuzz::Entry entry = mv::fuzz::entryFor(target);
    ASSERT_NE(entry, nullptr) << "fuzz/regressions/" << target << " is no fuzz target";
    for (const auto& file : fs::directory_iterator(dir.path())) {
      if (!file.is_regular_file() || file.path().extension() == ".md") continue;
      SCOPED_TRACE(target + "/" + file.path().filename().string());
      const mv::fuzz::Outcome o = entry(readAll(file.path()));
      EXPECT_EQ(o.violation, "");
      // Every kept input is one the game must refuse, in words.
      EXPECT_FALSE(o.loaded);
      EXPECT_NE(o.message, "");
      ++replayed;
    }
  }
  EXPECT_GT(replayed, 0);
}

// The seed corpus is the real data: the fuzzers' entry points must accept all of it.
TEST(FuzzRegressions, TheRealFilesLoadThroughTheFuzzEntries) {
  const fs::path assets = MORVALON_TEST_ASSETS;
  for (const auto& f : fs::directory_iterator(assets / "scenes")) {
    const std::string text = readAll(f.path());
    // The entry reads every scene as "Fuzz": give the text that name.
    const std::string name = "\"" + f.path().stem().string() + "\"";
    std::string renamed = text;
    if (auto at = renamed.find(name); at != std::string::npos) renamed.replace(at, name.size(), "\"Fuzz\"");
    SCOPED_TRACE(f.path().filename().string());
    const mv::fuzz::Outcome o = mv::fuzz::scene(renamed);
    EXPECT_TRUE(o.loaded) << o.message;
  }
  const mv::fuzz::Outcome cfg = mv::fuzz::config(readAll(assets / "config.json"));
  EXPECT_TRUE(cfg.loaded) << cfg.message;
}

struct Refusal {
  const char* name;
  mv::fuzz::Outcome (*entry)(std::string_view);
  std::string input;
  const char* says;  // part of the message
};

std::string nested(int depth) {
  std::string s;
  for (int i = 0; i < depth; ++i) s += R"({"name": "N", "children": [)";
  s += R"({"name": "Leaf"})";
  for (int i = 0; i < depth; ++i) s += "]}";
  return s;
}

TEST(FuzzRegressions, RefusalsNameWhatAndWhere) {
  const std::vector<Refusal> cases = {
      {"objects nested past their bound", &mv::fuzz::templ, nested(100), "nest deeper than 64 levels"},
      {"objects nested without end", &mv::fuzz::templ, nested(5000),
       "templates/Fuzz.json: nested deeper than 256 levels (lists and objects within each other) at line 1, column "
       "3457"},
      {"nesting in a scene", &mv::fuzz::scene, R"({"name": "Fuzz", "objects": [)" + nested(100) + "]}",
       "scenes/Fuzz.json: object \"N/N/N"},
      {"a radius beyond a float", &mv::fuzz::config, R"({"physics": {"activeRadius": 1e39}})",
       "config.json: physics, \"activeRadius\""},
      {"gravity beyond a float, from the user", &mv::fuzz::config,
       std::string(R"({"physics": {}})") + '\0' + R"({"physics": {"gravity": [0, -1e300]}})",
       "physics, \"gravity\""},
      {"reward codes that are no texts", &mv::fuzz::config,
       std::string("{}") + '\0' + R"({"rewardCodes": {"first": 1, "second": "b"}})",
       "settings: rewardCodes.first must be a non-empty text"},
      {"user settings that are no object", &mv::fuzz::config, std::string("{}") + '\0' + "[]",
       "settings.json: must be a JSON object"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const mv::fuzz::Outcome o = c.entry(c.input);
    EXPECT_FALSE(o.loaded);
    EXPECT_EQ(o.violation, "");
    EXPECT_NE(o.message.find(c.says), std::string::npos) << o.message;
  }
  // Just inside the bound still loads.
  EXPECT_TRUE(mv::fuzz::templ(nested(62)).loaded);
}

}  // namespace
