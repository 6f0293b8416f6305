// Demo_test.cpp — the headless demo plays on a copy of the player's save: the save is left
// byte for byte as it was (or not made at all), the copy goes away, and nothing claims to be saved.
#include <gtest/gtest.h>

#include <cstdlib>  // Required for: setenv()

#include <iterator>
#include <map>
#include <sstream>

#include "app/Demo.h"
#include "support/Files.h"

namespace mv {
namespace {
namespace fs = std::filesystem;

// Every file below `dir` with its bytes.
std::map<std::string, std::string> filesIn(const fs::path& dir) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file()) out[fs::relative(e.path(), dir).string()] = test::slurp(e.path());
  return out;
}

TEST(Demo, PlaysOnACopyAndLeavesTheSaveAsItWas) {
  struct Case {
    const char* name;
    void (*make)(const fs::path& save);  // null: there is no save yet
    const char* shows;                   // what the main menu shows of the save
  };
  const Case cases[] = {
      {"no save yet", nullptr, "Mainmenu: Monde 0,"},
      {"a save closed cleanly",
       [](const fs::path& save) {
         auto store = SaveStore::open(save, {});
         store->write("Monde", 123);
         store->write("Highscore", 900);
       },
       "Mainmenu: Monde 123,"},
      {"a save a kill left with its log",
       [](const fs::path& save) {
         auto store = SaveStore::open(save, {});
         store->write("Monde", 77);
         store->commit();
         store->abandon();
       },
       "Mainmenu: Monde 77,"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    const fs::path home = dir.path() / "home";
    const fs::path scratch = dir.path() / "tmp";
    fs::create_directories(home);
    fs::create_directories(scratch);
    const fs::path save = home / "save.db";
    if (c.make) c.make(save);
    const auto before = filesIn(home);
    if (c.make) {
      ASSERT_TRUE(before.count("save.db"));
    }

    // The demo's temporary folder goes where we can see it.
    const char* oldTmp = std::getenv("TMPDIR");
    const std::string keptTmp = oldTmp ? oldTmp : "";
    ::setenv("TMPDIR", scratch.c_str(), 1);
    ProgramOptions options;
    options.assets = MORVALON_TEST_ASSETS;
    options.save = save;
    std::ostringstream out;
    const int status = runDemo(options, out);
    if (oldTmp) ::setenv("TMPDIR", keptTmp.c_str(), 1);
    else ::unsetenv("TMPDIR");

    const std::string said = out.str();
    EXPECT_EQ(status, 0) << said;
    EXPECT_NE(said.find(c.shows), std::string::npos) << said;
    EXPECT_NE(said.find("t=60s"), std::string::npos) << said;
    EXPECT_EQ(said.find("saved."), std::string::npos) << said;
    EXPECT_NE(said.find(scratch.string()), std::string::npos) << "it says where it plays:\n" << said;

    auto after = filesIn(home);
    for (auto it = after.begin(); it != after.end();)  // the pictures are meant to stay
      it = it->first.rfind("screenshots/", 0) == 0 ? after.erase(it) : std::next(it);
    EXPECT_EQ(after, before) << "the save changed";
    EXPECT_TRUE(fs::exists(home / "screenshots" / "demo-run.png"));
    EXPECT_TRUE(fs::is_empty(scratch)) << "the copy was left behind";
  }
}

}  // namespace
}  // namespace mv
