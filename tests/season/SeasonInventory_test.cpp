// The season item record: loading sets only flags stored as exactly 1, saving writes only the set
// flags, each with its debug line (a trailing space included).
#include <gtest/gtest.h>

#include "catalog/Rows.h"
#include "season/SeasonInventory.h"
#include "support/TestWorld.h"

namespace mv {
namespace {

class SeasonRecord : public ::testing::Test {
 protected:
  void SetUp() override {
    GameObject& o = tw.world().createObject("Inventory");
    season = &tw.world().addComponent<SeasonInventory>(o);
    tw.log.drain();
  }
  bool& flag(const char* record) { return season->record(test::record(record)); }

  test::TestWorld tw;
  SeasonInventory* season = nullptr;
};

TEST_F(SeasonRecord, TheItemTableHasTheFourteenItemsInOrder) {
  const auto& rewards = season->catalog().seasonRewards;
  std::vector<std::string> keys;
  for (auto& item : rewards) keys.push_back(item.record);
  EXPECT_EQ(keys, (std::vector<std::string>{"WaterDessertSkin", "Monde100SeasonPass", "Monde50FreePass", "XP1KSeasonPass",
                                            "Particle1", "XP500FreePass", "DoubleMonde", "Sonnen50BattlePass",
                                            "Monde150SeasonPass", "Monde75FreePass", "Sonnen100BattlePass",
                                            "Sonnen100FreePass", "StarParticle", "CartoonSkin"}));
  EXPECT_EQ(rewards[6].button, std::string("SeasonPassLvl5Button"));
  EXPECT_TRUE(rewards[6].recordLocksButton);
  EXPECT_FALSE(rewards[12].recordLocksButton);  // the blue star trail's record locks no button
}

TEST_F(SeasonRecord, LoadSetsOnlyFlagsStoredAsExactlyOne) {
  SaveStore& s = tw.store();
  s.write("DoubleMonde", 1);
  s.write("Particle1", 0);
  s.write("StarParticle", 2);
  s.write("Particle1Sel", 1);
  s.write("CartoonSkin", -1);
  test::call(*season, "ActivateMonde75FreePass");  // set before the load; its key is absent
  season->LoadSeasonInventory();
  EXPECT_TRUE(flag("DoubleMonde"));
  EXPECT_TRUE(season->doublesTimedMonde());
  EXPECT_FALSE(flag("Particle1"));
  EXPECT_FALSE(flag("StarParticle"));
  EXPECT_FALSE(flag("CartoonSkin"));
  EXPECT_TRUE(season->equipment().trail(test::trail("Particle1")));
  EXPECT_TRUE(flag("Monde75FreePass"));  // loading never clears
  EXPECT_EQ(season->type().field("Monde75FreePass")->print(*season), "true");
  // The load leaves the store as it was.
  EXPECT_EQ(s.read("StarParticle", 0), 2);
  EXPECT_FALSE(s.has("Monde75FreePass"));
}

TEST_F(SeasonRecord, SaveWritesOnlySetFlagsWithTheirLines) {
  SaveStore& s = tw.store();
  s.write("XP500FreePass", 7);  // a key of an unset flag keeps whatever it held
  flag("Particle1") = true;
  season->equipment().trail(test::trail("StarParticle")) = true;  // selections are not saved here
  season->SaveSeasonInventory();
  auto lines = tw.log.drain();
  EXPECT_EQ(lines, (std::vector<std::string>{"Particle1 gespeicchert "}));
  EXPECT_EQ(s.read("Particle1", 0), 1);
  EXPECT_EQ(s.read("XP500FreePass", 0), 7);
  EXPECT_FALSE(s.has("StarParticleSel"));
  EXPECT_FALSE(s.has("DoubleMonde"));
  test::call(*season, "ActivateDoubleMonde");
  test::call(*season, "ActivateCartoonSkin");
  season->SaveSeasonInventory();
  EXPECT_EQ(tw.log.drain(), (std::vector<std::string>{"Particle1 gespeicchert ", "DoubleMonde gespeicchert ",
                                                      "CartoonSkin gespeicchert "}));
}

TEST_F(SeasonRecord, EveryActivateOperationIsInTheReflectionTable) {
  const TypeInfo* t = tw.registry.find("SeasonInventory");
  ASSERT_NE(t, nullptr);
  const auto& rewards = season->catalog().seasonRewards;
  for (std::size_t i = 0; i < rewards.size(); ++i) {
    const OpInfo* op = t->op(std::string("Activate") + rewards[i].record);
    ASSERT_NE(op, nullptr) << rewards[i].record;
    op->call(*season, 0);
    EXPECT_TRUE(season->record(i)) << rewards[i].record;
  }
}

}  // namespace
}  // namespace mv
