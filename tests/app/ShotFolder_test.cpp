// ShotFolder_test.cpp — a script's picture is written inside the pictures' folder and nowhere
// else, however its name is spelled, and the runner refuses the line that asks for more.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "app/runner/ScenarioRunner.h"
#include "app/runner/ShotFolder.h"
#include "support/Files.h"

namespace mv {
namespace {
namespace fs = std::filesystem;

TEST(ShotFolder, KeepsEveryPictureInsideTheFolder) {
  test::TempDir dir;
  const fs::path shots = dir.path() / "shots";
  fs::create_directories(shots / "sub");
  fs::create_directories(dir.path() / "home");
  // a link inside the folder that leads out of it is no way out either
  fs::create_directory_symlink(dir.path() / "home", shots / "away");
  struct Case {
    std::string name;  // as the script writes it; "@" stands for the temporary folder
    std::string file;  // where it lands, below the folder; empty: refused
  } cases[] = {
      {"menu.png", "menu.png"},
      {"sub/menu.png", "sub/menu.png"},
      {"./sub/./menu.png", "./sub/./menu.png"},
      {"@/shots/menu.png", "menu.png"},
      {"@/shots/sub/menu.png", "sub/menu.png"},
      {"@/home/save.db", ""},
      {"/home/web_user/.local/share/morvalon/save.db", ""},
      {"../home/save.db", ""},
      {"sub/../../home/save.db", ""},
      {"sub/../menu.png", ""},  // ".." is refused even where it would stay inside
      {"@/shots/../home/save.db", ""},
      {"@/shots", ""},
      {"@/shotsmore/menu.png", ""},  // a folder whose name only begins like it
      {"away/save.db", ""},
      {"@/shots/away/save.db", ""},
  };
  for (const Case& c : cases) {
    std::string name = c.name;
    if (name.rfind('@', 0) == 0) name = dir.path().string() + name.substr(1);
    std::string error;
    const fs::path got = shotPath(shots, name, error);
    if (c.file.empty()) {
      EXPECT_TRUE(got.empty()) << name << " was let through to " << got;
      EXPECT_EQ(error.rfind("shot refused: " + name + " ", 0), 0u) << error;
      EXPECT_NE(error.find(fs::weakly_canonical(shots).string()), std::string::npos) << "names the folder: " << error;
    } else {
      EXPECT_EQ(fs::weakly_canonical(got), fs::weakly_canonical(shots / c.file)) << name << ": " << error;
      EXPECT_TRUE(error.empty()) << error;
    }
  }
}

TEST(ShotFolder, WithoutAFolderTheWorkingFolderIsIt) {
  test::TempDir dir;
  const fs::path before = fs::current_path();
  fs::current_path(dir.path());
  std::string error;
  EXPECT_EQ(shotPath({}, "docs/menu.png", error), fs::path("docs/menu.png")) << "relative names stay as they are";
  EXPECT_EQ(shotPath({}, (dir.path() / "menu.png").string(), error), dir.path() / "menu.png") << error;
  EXPECT_TRUE(shotPath({}, "/tmp/elsewhere.png", error).empty());
  EXPECT_TRUE(shotPath({}, "../menu.png", error).empty());
  fs::current_path(before);
}

// The browser's crafted link: a script that would draw over the save. The line is refused, the
// file untouched, and the script ends as a script error.
TEST(ShotFolder, TheRunnerRefusesTheLineAndWritesNothing) {
  test::TempDir dir;
  fs::create_directories(dir.path() / "shots");
  const fs::path save = dir.path() / "player" / "save.db";
  dir.write("player/save.db", "the player's progress");
  RunnerOptions o;
  o.assets = MORVALON_TEST_ASSETS;
  o.save = dir.path() / "run.db";
  o.shots = dir.path() / "shots";
  std::ostringstream out;
  std::istringstream script("boot\nframes 1\nshot " + save.string() + "\nquit\n");
  EXPECT_EQ(ScenarioRunner(o, out).run(script), 2);
  EXPECT_NE(out.str().find("ERROR line 3: shot refused: " + save.string()), std::string::npos) << out.str();
  EXPECT_EQ(test::slurp(save), "the player's progress");
  EXPECT_TRUE(fs::is_empty(dir.path() / "shots"));
}

}  // namespace
}  // namespace mv
