// The player's settings file (settings.json) when it is damaged: the game starts all the same on
// its own settings, the file is set aside (settings.json.bad, .bad2, …) with every byte kept, and
// the player is told once, on screen and through GameOptions::problems (standard error in the
// program). A file that cannot be read is said and left as it is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Game.h"
#include "support/Files.h"

namespace mv {
namespace {
namespace fs = std::filesystem;

const std::string kOwnSettings = " – es gelten die Voreinstellungen des Spiels.";

struct Started {
  bool booted = false;
  std::string error;
  std::vector<std::string> told;  // through GameOptions::problems
  std::string screen = "none";    // the problem on screen after the first frame
  Value config;                   // what the game plays with
};

Started start(const fs::path& settings) {
  Started s;
  GameOptions o;
  o.assets = MORVALON_TEST_ASSETS;
  o.userSettings = settings;
  o.problems = [&s](std::string_view text) { s.told.emplace_back(text); };
  Game g(o);
  s.booted = g.boot("Mainmenu", s.error);
  if (!s.booted) return s;
  g.world().frame(kNanosPerSecond / 60);
  if (const BannerMessage* m = g.world().message(); m && m->tone == Tone::Problem) s.screen = m->text;
  s.config = g.world().config();
  return s;
}

/// {"a": {"a": … 1 … }}, `depth` objects within each other.
std::string deepObjects(int depth) {
  std::string s;
  for (int i = 0; i < depth; ++i) s += R"({"a": )";
  return s + "1" + std::string(static_cast<std::size_t>(depth), '}');
}

std::string quoted(const fs::path& p) { return "\"" + p.string() + "\""; }

TEST(UserSettings, ADamagedFileIsSetAsideAndTheGameStartsOnItsOwnSettings) {
  test::TempDir dir;
  const fs::path file = dir.path() / "settings.json";
  const Value own = start(dir.path() / "none.json").config;
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"cut off", R"({"rewardCodes": {"first": )"},
      {"empty", ""},
      {"not an object", R"(["rewardCodes"])"},
      {"objects 100,000 deep", deepObjects(100000)},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string& text = c.text;
    dir.write("settings.json", text);
    const Started s = start(file);
    ASSERT_TRUE(s.booted) << s.error;
    fs::path aside = file;
    aside += ++n == 1 ? ".bad" : ".bad" + std::to_string(n);
    const std::string says = "Deine Einstellungen " + quoted(file) + " waren beschädigt und liegen jetzt daneben als " +
                             quoted(aside.filename()) + kOwnSettings;
    EXPECT_EQ(s.told, std::vector<std::string>{says});
    EXPECT_EQ(s.screen, says);
    EXPECT_EQ(test::slurp(aside), text) << "every byte of it is kept";
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(s.config, own);
  }
}

TEST(UserSettings, AFileThatCannotBeReadIsSaidAndLeftAlone) {
  test::TempDir dir;
  const fs::path file = dir.path() / "settings.json";
  fs::create_directories(file);  // a folder where the file should be
  const Started s = start(file);
  ASSERT_TRUE(s.booted) << s.error;
  const std::string says = quoted(file) + " ist ein Ordner, keine Einstellungsdatei" + kOwnSettings;
  EXPECT_EQ(s.told, std::vector<std::string>{says});
  EXPECT_EQ(s.screen, says);
  EXPECT_TRUE(fs::is_directory(file));
  EXPECT_FALSE(fs::exists(dir.path() / "settings.json.bad"));
}

TEST(UserSettings, AGoodFileIsLaidOverTheGamesOwnWithoutAWord) {
  test::TempDir dir;
  dir.write("settings.json", R"({"rewardCodes": {"first": "Eins", "second": "Zwei"}})");
  const Started s = start(dir.path() / "settings.json");
  ASSERT_TRUE(s.booted) << s.error;
  EXPECT_TRUE(s.told.empty());
  EXPECT_EQ(s.screen, "none");
  EXPECT_EQ(s.config["rewardCodes"]["second"].asString(), "Zwei");
}

}  // namespace
}  // namespace mv
