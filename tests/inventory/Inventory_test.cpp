// The skin inventory, the particle inventory and the power-up stock: loading, saving with the
// exact keys and lines, selection families, clearing the store, the single live instance.
#include <gtest/gtest.h>

#include "catalog/Rows.h"
#include "inventory/Inventory.h"
#include "inventory/ParticleInventory.h"
#include "inventory/PowerUpInventory.h"
#include "season/SeasonInventory.h"
#include "support/TestWorld.h"

namespace mv {
namespace {

using test::call;

// Four components share the object "Inventory", as they do in the game's menu, while "Inventar" is
// a separate object that the Inventory component only refers to. The order matters: MoneyUI comes
// after the inventory, so a store cleared by the inventory is already empty when the wallet looks
// for its Monde, and its 7 stays. Listed first, the wallet would find the stored value instead.
constexpr const char* kInventoryScene = R"({"objects": [
  {"name": "Inventory", "components": [{"type": "Inventory", "Inventar": {"object": "Inventar"}},
                                       {"type": "SeasonInventory"}, {"type": "ParticleInventory"},
                                       {"type": "PowerUpInventory"}]},
  {"name": "Inventar"},
  {"name": "MoneyUI", "components": [{"type": "MoneyUI", "Monde": 7}]}
]})";

// The constructor boots nothing, so a test can fill the store or replace the scene first. The four
// pointers stay null until boot() and refer to components that belong to the world.
class InventoryTest : public ::testing::Test {
 protected:
  // Loads the scene without running a frame. The components start, and read the store, in the
  // first frame, so tests follow this with tw.frames(1) before they look at loaded values.
  void boot() {
    tw.scene("S", kInventoryScene);
    ASSERT_TRUE(tw.load("S")) << tw.lastError;
    inv = tw.world().find("Inventory")->getComponent<Inventory>();
    particles = tw.world().find("Inventory")->getComponent<ParticleInventory>();
    season = tw.world().find("Inventory")->getComponent<SeasonInventory>();
    powerUps = tw.world().find("Inventory")->getComponent<PowerUpInventory>();
  }
  // the items by key
  bool& owns(const char* skin) { return inv->owned(test::skin(skin)); }
  // Assigning through this reference changes the flag in memory alone: nothing else is taken off
  // and no key is written. The select operations do both, which lets a test set up states they
  // would not leave behind.
  bool& wears(const char* skin) { return inv->equipment().skin(test::skin(skin)); }
  bool& ownsItem(const char* item) { return particles->owned(test::trail(item)); }
  bool& wearsItem(const char* item) { return particles->equipment().trail(test::trail(item)); }
  // An unknown key makes test::powerUp throw std::out_of_range, so a misspelt name ends the test
  // instead of reading another row.
  int32_t stock(const char* powerUp) { return powerUps->count(test::powerUp(powerUp)); }
  void setStock(const char* powerUp, int32_t n) { powerUps->set(test::powerUp(powerUp), n); }

  test::TestWorld tw;
  Inventory* inv = nullptr;
  ParticleInventory* particles = nullptr;
  SeasonInventory* season = nullptr;
  PowerUpInventory* powerUps = nullptr;
};

TEST_F(InventoryTest, AFreshStoreLeavesEverythingUnownedAndTheCountsAtTheirSceneValues) {
  boot();
  tw.frames(1);
  const auto& skins = inv->catalog().skins;
  for (std::size_t i = 0; i < skins.size(); ++i) {
    EXPECT_FALSE(inv->owned(i)) << skins[i].key;
    EXPECT_FALSE(inv->equipment().skin(i)) << skins[i].key;
  }
  EXPECT_FALSE(inv->season1Pass());
  EXPECT_EQ(inv->GetMunition(), 0);
  EXPECT_EQ(stock("SpeedPowerUps"), 0);
  // The fallback -1 tells an absent key from a stored 0.
  EXPECT_EQ(tw.store().read("Munition", -1), 0);  // written by the first frame already
}

TEST_F(InventoryTest, OnlyAStoredOneSetsAFlag) {
  SaveStore& s = tw.store();
  // A flag loads as true from exactly 1, so Skin3 with 0 and Skin2 with 2 both stay unowned. A
  // count takes the number as it is: AmmoPowerUp gives 5.
  const std::pair<const char*, int32_t> stored[] = {{"Skin3", 0}, {"Skin2", 2}, {"Skin1", 1}, {"Season1Pass", 1},
                                                   {"PinkSkinSel", 1}, {"DirtSkinSel", 1}, {"ColorParticleSel", 0},
                                                   {"FrozenAmmo", 1}, {"AmmoPowerUp", 5}};
  // Written before boot(), because the components read their keys when they start.
  for (auto [k, v] : stored) s.write(k, v);
  boot();
  tw.frames(1);
  EXPECT_FALSE(owns("Skin3"));
  EXPECT_FALSE(owns("Skin2"));
  EXPECT_TRUE(owns("Skin1"));
  EXPECT_TRUE(inv->season1Pass());
  // Two selection keys written by hand load both; the next selection leaves one.
  EXPECT_TRUE(wears("PinkSkin"));
  EXPECT_TRUE(wears("DirtSkin"));
  EXPECT_FALSE(wearsItem("ColorParticle"));
  EXPECT_TRUE(ownsItem("FrozenAmmo"));
  EXPECT_EQ(stock("AmmoPowerUp"), 5);
  EXPECT_EQ(s.read("Skin2", 0), 2);  // loading changes no key
  // Goes through because Skin1 was stored as 1 and is therefore owned; an unowned skin would be
  // refused and both old selections would remain.
  call(*inv, "Skin1Select");
  int selectionKeys = 0;
  // Each has() adds 0 or 1. The store held PinkSkinSel and DirtSkinSel, so the sum falls from 2 to
  // 1, and the key left is Skin1Sel.
  for (const auto& k : inv->catalog().skins) selectionKeys += s.has(k.selectionKey);
  EXPECT_EQ(selectionKeys, 1);
  EXPECT_TRUE(s.has("Skin1Sel"));
  EXPECT_FALSE(wears("PinkSkin"));
  EXPECT_FALSE(wears("DirtSkin"));
}

TEST_F(InventoryTest, SavingWritesOwnedFlagsInOrderWithTheirLines) {
  boot();
  tw.frames(1);
  // Discards what starting up logged, so that the next drain holds the save's lines alone.
  tw.log.drain();
  owns("PinkSkin") = true;
  inv->season1Pass() = true;
  owns("WaterDessertSkin") = true;
  inv->SaveInventory();
  // The flags were set as PinkSkin, pass, WaterDessertSkin, yet the lines come out the other way
  // round: the inventory fixes the order, not the sequence of changes.
  EXPECT_EQ(tw.log.drain(), (std::vector<std::string>{"WaterDessertSkin gespeicchert ", "Season1Pass gespeicchert 1",
                                                      "skin gespeicchert PinkSkin"}));
  EXPECT_EQ(tw.store().read("PinkSkin", 0), 1);
  EXPECT_EQ(tw.store().read("Season1Pass", 0), 1);
  // Owned but not worn, so saving leaves no selection key.
  EXPECT_FALSE(tw.store().has("PinkSkinSel"));
  particles->SaveInventory();  // nothing owned: no key, no line
  EXPECT_TRUE(tw.log.drain().empty());
  ownsItem("FrozenStarParticle") = true;
  ownsItem("FrozenAmmo") = true;
  particles->SaveInventory();
  EXPECT_EQ(tw.log.drain(), (std::vector<std::string>{"FrozenStarParticle gespeicchert", "FrozenAmmo gespeicchert"}));
}

TEST_F(InventoryTest, SelectionsRefuseWhatIsNotOwnedOnTheirOwnLabel) {
  // Each of the three labels has its own Text, so a message sent to the wrong one shows up. This
  // scene replaces the fixture's and boot() is not called, hence the local pointers below.
  tw.scene("S", R"({"objects": [
    {"name": "Inventory", "components": [{"type": "Inventory", "CurrentItemAnzeige": {"object": "Shop"},
                                          "CurrentItemAnzeige2": {"object": "Season"}}, {"type": "SeasonInventory"},
                                         {"type": "ParticleInventory", "CurrentItemAnzeige": {"object": "Trail"}}]},
    {"name": "Shop", "components": [{"type": "Text"}]},
    {"name": "Season", "components": [{"type": "Text"}]},
    {"name": "Trail", "components": [{"type": "Text"}]}]})");
  ASSERT_TRUE(tw.load("S")) << tw.lastError;
  tw.frames(1);
  auto label = [&](const char* n) { return tw.world().find(n)->getComponent<Text>()->text; };
  Inventory* i = tw.world().find("Inventory")->getComponent<Inventory>();
  ParticleInventory* p = tw.world().find("Inventory")->getComponent<ParticleInventory>();
  EXPECT_EQ(label("Shop"), "Wähle ein Skin aus!");
  EXPECT_EQ(label("Trail"), "Particle Auswählen!");
  // A season skin is refused on the second label, and the shop's label must keep its greeting.
  call(*i, "CartoonSkinSelect");
  EXPECT_EQ(label("Season"),
            "Kaufe dir den Season Pass und oder erreiche Level 10! Vergiss nicht deine Belohnungen einzusammeln.");
  EXPECT_EQ(label("Shop"), "Wähle ein Skin aus!");
  // The operation is spelled "Uptupia" but the key is "UtupiaSkin". Both are looked up by exact
  // text, so correcting one spelling alone breaks the lookup.
  call(*i, "UptupiaSkinSelect");
  EXPECT_EQ(label("Shop"), "Skin nicht gekauft");
  EXPECT_FALSE(tw.store().has("UtupiaSkinSel"));
  i->owned(test::skin("UtupiaSkin")) = true;
  call(*i, "UptupiaSkinSelect");
  EXPECT_EQ(label("Shop"), "Utupia Skin ausgewählt!");
  EXPECT_EQ(tw.store().read("UtupiaSkinSel", 0), 1);
  call(*p, "ColorCubeParticleSelect");  // not owned: no message at all
  EXPECT_EQ(label("Trail"), "Particle Auswählen!");
}

TEST_F(InventoryTest, OneTrailSlotForTheThreeShopTrailsAndTheTwoSeasonTrails) {
  boot();
  tw.frames(1);
  SaveStore& s = tw.store();
  ownsItem("ColorParticle") = ownsItem("FrozenStarParticle") = true;
  call(*particles, "ColorParticleSelect");
  // Set directly, so Particle1 is worn beside ColorParticle, a state that selecting would not
  // leave.
  season->equipment().trail(test::trail("Particle1")) = true;
  s.write("Particle1Sel", 1);
  // StarParticle has a key but no flag in memory, so the next selection must remove keys without
  // relying on the flags.
  s.write("StarParticleSel", 1);
  call(*particles, "FrozenStarParticleSelect");
  EXPECT_TRUE(wearsItem("FrozenStarParticle"));
  EXPECT_FALSE(wearsItem("ColorParticle"));
  // The trail was chosen through the particle inventory, yet the season record sees it come off,
  // since both use one equipment.
  EXPECT_FALSE(season->equipment().trail(test::trail("Particle1")));
  for (const char* k : {"ColorParticleSel", "ColorCubeParticleSel", "StarParticleSel", "Particle1Sel"})
    EXPECT_FALSE(s.has(k)) << k;
  EXPECT_EQ(s.read("FrozenStarParticleSel", 0), 1);
  // Frozen ammunition stands alone and leaves the trail as it is.
  ownsItem("FrozenAmmo") = true;
  call(*particles, "FrozenAmmoSelect");
  EXPECT_TRUE(wearsItem("FrozenStarParticle"));
  EXPECT_TRUE(s.has("FrozenStarParticleSel"));
  EXPECT_EQ(s.read("FrozenAmmoSel", 0), 1);
  // A skin selection touches no trail key.
  owns("Skin2") = true;
  call(*inv, "Skin2Select");
  EXPECT_TRUE(s.has("FrozenStarParticleSel"));
  EXPECT_TRUE(s.has("FrozenAmmoSel"));
}

TEST_F(InventoryTest, DeleteSaveStoreClearsBeforeAnythingIsReadAndTheCountsComeBack) {
  SaveStore& s = tw.store();
  s.write("Munition", 40);
  s.write("Skin1", 1);
  s.write("Monde", 99);
  s.write("Level1", 1);
  tw.scene("S", kInventoryScene);
  ASSERT_TRUE(tw.load("S"));
  Inventory* i = tw.world().find("Inventory")->getComponent<Inventory>();
  // Must be set between loading and the first frame, as the store is cleared when the inventory
  // starts.
  i->DeleteSaveStore = true;
  i->setMunition(3);  // the scene's value
  tw.frames(1);
  // The stored 40 is gone before it can be read, so the scene's 3 remains.
  EXPECT_EQ(i->GetMunition(), 3);
  EXPECT_FALSE(i->owned(test::skin("Skin1")));
  EXPECT_FALSE(s.has("Skin1"));
  EXPECT_FALSE(s.has("Level1"));
  // The owners of the every-frame keys write them again with what they hold.
  tw.frames(1);
  EXPECT_EQ(s.read("Munition", -1), 3);
  EXPECT_EQ(s.read("SpeedPowerUps", -1), 0);
  EXPECT_EQ(s.read("AmmoPowerUp", -1), 0);
  // The wallet starts after the inventory in this scene, so it finds nothing stored and keeps
  // its scene value.
  EXPECT_EQ(s.read("Monde", -1), 7);
}

TEST_F(InventoryTest, ASecondInstanceDestroysItselfAndItsInventar) {
  boot();
  tw.frames(1);
  inv->setMunition(12);
  owns("Skin2") = true;
  tw.scene("Next", kInventoryScene);
  tw.world().loadScene("Next");
  tw.frames(2);
  int inventories = 0, inventars = 0;
  for (GameObject* o : tw.world().liveObjects()) {
    // The comparison adds 1 for a match and 0 otherwise.
    inventories += o->name() == "Inventory";
    inventars += o->name() == "Inventar";
  }
  EXPECT_EQ(inventories, 1);
  // Zero covers both objects: the one from scene "S" and the one "Next" brought along.
  EXPECT_EQ(inventars, 0);
  Inventory* live = Inventory::live(tw.world());
  // Comparing pointers proves that the first instance survived, not a copy holding equal values.
  ASSERT_EQ(live, inv);
  EXPECT_EQ(live->GetMunition(), 12);
  EXPECT_TRUE(live->owned(test::skin("Skin2")));
}

TEST_F(InventoryTest, PowerUpCountsAreStoredAsTheyAreEvenBelowZero) {
  boot();
  tw.frames(1);
  setStock("SpeedPowerUps", 1);
  // 1 - 3 gives -2: the stock is not held at zero, and the next frame stores it unchanged.
  call(*powerUps, "ChangeSpeedPowerUps", -3);
  EXPECT_EQ(stock("SpeedPowerUps"), -2);
  tw.frames(1);
  EXPECT_EQ(tw.store().read("SpeedPowerUps", 0), -2);
}

TEST(PowerUpInventory, ASceneValueIsTheFallbackAndAStoredValueWins) {
  test::TestWorld tw;
  // Only AmmoPowerUp has a key, so its stored 5 replaces the scene's 9, while SpeedPowerUps keeps
  // the scene's 2 and is later written to the store.
  tw.store().write("AmmoPowerUp", 5);
  tw.scene("S", R"({"objects": [{"name": "Inventory", "components": [
    {"type": "PowerUpInventory", "SpeedPowerUps": 2, "AmmoPowerUp": 9}]}]})");
  ASSERT_TRUE(tw.load("S"));
  tw.frames(1);
  auto* p = tw.world().find("Inventory")->getComponent<PowerUpInventory>();
  EXPECT_EQ(p->count(test::powerUp("SpeedPowerUps")), 2);
  EXPECT_EQ(p->count(test::powerUp("AmmoPowerUp")), 5);
  tw.frames(1);
  EXPECT_EQ(tw.store().read("SpeedPowerUps", 0), 2);
}

}  // namespace
}  // namespace mv
