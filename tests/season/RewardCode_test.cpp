// The reward codes are settings: other configured texts are other codes, keys and messages; a
// settings file that lacks them is refused with a clear message.
#include <gtest/gtest.h>

#include "app/Game.h"
#include "shop/RewardCode.h"
#include "support/TestWorld.h"

namespace mv {
namespace {

// Tries a text that is not configured first, then the second code. "Beta 7" has a space in it,
// which shows that the text serves unchanged as code, store key and part of the message.
TEST(RewardCode, TheConfiguredTextsAreTheCodesTheirKeysAndTheirMessage) {
  test::TestWorld tw;
  Value config;
  std::string err;
  ASSERT_TRUE(parseJsonText(R"({"rewardCodes": {"first": "Alpha", "second": "Beta 7"}})", "settings", config, err));
  // Set before the scene loads, so that RewardCode finds these texts when it starts.
  tw.world().setConfig(std::move(config));
  tw.scene("S", R"({"objects": [
    {"name": "MoneyUI", "components": [{"type": "MoneyUI"}]},
    {"name": "Entry", "components": [{"type": "Text"}, {"type": "TextInput"}]},
    {"name": "Out", "components": [{"type": "Text"}]},
    {"name": "RewardCode", "components": [{"type": "RewardCode", "CodeText": {"object": "Entry"},
                                           "OutputText": {"object": "Out"}}]}]})");
  ASSERT_TRUE(tw.load("S")) << tw.lastError;
  tw.frames(1);
  auto* rc = tw.world().find("RewardCode")->getComponent<RewardCode>();
  tw.world().find("Entry")->getComponent<TextInput>()->replace("Tirovell");
  rc->RewardButton();
  EXPECT_EQ(tw.world().find("Out")->getComponent<Text>()->text, "Code nicht vorhanden oder bereits abgelaufen!");
  tw.world().find("Entry")->getComponent<TextInput>()->replace("Beta 7");
  rc->RewardButton();
  EXPECT_EQ(tw.world().find("Out")->getComponent<Text>()->text,
            "Code Beta 7 eingelöst! Glückwunsch, du erhählst 100 Monde.");
  tw.frames(1);
  // The default of -1 tells a missing key from a stored 0: the unused code must have a key holding
  // 0, the redeemed one holds 1, and the refused text must leave no key behind.
  EXPECT_EQ(tw.store().read("Beta 7", -1), 1);
  EXPECT_EQ(tw.store().read("Alpha", -1), 0);
  EXPECT_FALSE(tw.store().has("Tirovell"));
}

// Boots the same Game twice with the settings file rewritten in between. The first boot must fail
// with a message naming the exact entry; the second must succeed with the new texts, so a failed
// boot may neither spoil the Game nor keep the old settings.
TEST(RewardCode, SettingsWithoutBothCodesAreRefused) {
  test::TempDir dir;
  std::filesystem::copy(MORVALON_TEST_ASSETS, dir.path() / "assets", std::filesystem::copy_options::recursive);
  dir.write("settings.json", R"({"rewardCodes": {"first": "Glimma25", "second": ""}})");
  GameOptions o;
  o.assets = dir.path() / "assets";
  o.userSettings = dir.path() / "settings.json";
  Game g(o);
  std::string err;
  EXPECT_FALSE(g.boot("Mainmenu", err));
  EXPECT_EQ(err, "settings: rewardCodes.second must be a non-empty text");
  dir.write("settings.json", R"({"rewardCodes": {"first": "Neu", "second": "Auch neu"}})");
  ASSERT_TRUE(g.boot("Mainmenu", err)) << err;
  EXPECT_EQ(g.world().config()["rewardCodes"]["first"].asString(), "Neu");
}

// Each of the four letters takes two bytes in UTF-8. A limit of 3 must keep three letters, which
// is six bytes; counting bytes would cut the second letter in half.
TEST(TextInput, KeepsAtMostItsLengthInCharactersNotBytes) {
  test::TestWorld tw;
  GameObject& o = tw.world().createObject("Entry");
  tw.world().addComponent<Text>(o);
  auto& in = tw.world().addComponent<TextInput>(o);
  in.maxLength = 3;
  in.replace("Äöüß");
  EXPECT_EQ(o.getComponent<Text>()->text, "Äöü");
}

}  // namespace
}  // namespace mv
