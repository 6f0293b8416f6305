// The season item record: loading sets only flags stored as exactly 1, saving writes only the set
// flags, each with its debug line (a trailing space included).
#include <gtest/gtest.h>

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
  test::TestWorld tw;
  SeasonInventory* season = nullptr;
};

TEST_F(SeasonRecord, TheItemTableHasTheFourteenItemsInOrder) {
  std::vector<std::string> keys;
  for (auto& item : SeasonInventory::items()) keys.push_back(item.key);
  EXPECT_EQ(keys, (std::vector<std::string>{"WaterDessertSkin", "Monde100SeasonPass", "Monde50FreePass", "XP1KSeasonPass",
                                            "Particle1", "XP500FreePass", "DoubleMonde", "Sonnen50BattlePass",
                                            "Monde150SeasonPass", "Monde75FreePass", "Sonnen100BattlePass",
                                            "Sonnen100FreePass", "StarParticle", "CartoonSkin"}));
  EXPECT_EQ(SeasonInventory::items()[6].rewardButton, std::string("SeasonPassLvl5Button"));
  EXPECT_EQ(SeasonInventory::items()[12].rewardButton, nullptr);  // the blue star trail has none
}

TEST_F(SeasonRecord, LoadSetsOnlyFlagsStoredAsExactlyOne) {
  SaveStore& s = tw.store();
  s.write("DoubleMonde", 1);
  s.write("Particle1", 0);
  s.write("StarParticle", 2);
  s.write("Particle1Sel", 1);
  s.write("CartoonSkin", -1);
  season->ActivateMonde75FreePass();  // set before the load; its key is absent
  season->LoadSeasonInventory();
  EXPECT_TRUE(season->DoubleMonde);
  EXPECT_FALSE(season->Particle1);
  EXPECT_FALSE(season->StarParticle);
  EXPECT_FALSE(season->CartoonSkin);
  EXPECT_TRUE(season->Particle1Sel);
  EXPECT_TRUE(season->Monde75FreePass);  // loading never clears
  EXPECT_TRUE(season->GetMonde75FreePass());
  // The load leaves the store as it was.
  EXPECT_EQ(s.read("StarParticle", 0), 2);
  EXPECT_FALSE(s.has("Monde75FreePass"));
}

TEST_F(SeasonRecord, SaveWritesOnlySetFlagsWithTheirLines) {
  SaveStore& s = tw.store();
  s.write("XP500FreePass", 7);  // a key of an unset flag keeps whatever it held
  season->Particle1 = true;
  season->StarParticleSel = true;  // selections are not saved here
  season->SaveSeasonInventory();
  auto lines = tw.log.drain();
  EXPECT_EQ(lines, (std::vector<std::string>{"Particle1 gespeicchert "}));
  EXPECT_EQ(s.read("Particle1", 0), 1);
  EXPECT_EQ(s.read("XP500FreePass", 0), 7);
  EXPECT_FALSE(s.has("StarParticleSel"));
  EXPECT_FALSE(s.has("DoubleMonde"));
  season->ActivateDoubleMonde();
  season->ActivateCartoonSkin();
  season->SaveSeasonInventory();
  EXPECT_EQ(tw.log.drain(), (std::vector<std::string>{"Particle1 gespeicchert ", "DoubleMonde gespeicchert ",
                                                      "CartoonSkin gespeicchert "}));
}

TEST_F(SeasonRecord, EveryActivateOperationIsInTheReflectionTable) {
  const TypeInfo* t = tw.registry.find("SeasonInventory");
  ASSERT_NE(t, nullptr);
  for (auto& item : SeasonInventory::items()) {
    const OpInfo* op = t->op(std::string("Activate") + item.key);
    ASSERT_NE(op, nullptr) << item.key;
    op->call(*season, 0);
    EXPECT_TRUE(season->*item.flag) << item.key;
  }
}

}  // namespace
}  // namespace mv
