// What is worn has one owner. Wearing a skin or a trail takes every other of its slot off, in
// memory and in the store; the skin inventory, the trail inventory and the season record on one
// object share it; and of a save that selects several, the loadout flies one by the tables' rule.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "catalog/Equipment.h"
#include "catalog/Rows.h"
#include "inventory/Inventory.h"
#include "inventory/ParticleInventory.h"
#include "season/SeasonInventory.h"
#include "support/TestWorld.h"

namespace mv {
namespace {

using catalog::TrailKind;

TEST(Equipment, WearingOneTakesEveryOtherOfItsSlotOffAndNothingElse) {
  const Catalog& c = *gameCatalog();
  for (std::size_t worn = 0; worn < c.trails.size(); ++worn) {
    auto store = SaveStore::memory();
    Equipment e(c);
    for (std::size_t i = 0; i < c.trails.size(); ++i) {
      e.trail(i) = true;
      store->write(c.trails[i].selectionKey, 1);
    }
    e.skin(0) = true;
    e.wearTrail(worn, *store);
    const bool slot = c.trails[worn].kind == TrailKind::Trail;
    for (std::size_t i = 0; i < c.trails.size(); ++i) {
      const bool on = i == worn || !slot || c.trails[i].kind != TrailKind::Trail;
      EXPECT_EQ(e.trail(i), on) << c.trails[worn].key << " worn, " << c.trails[i].key;
      EXPECT_EQ(store->has(c.trails[i].selectionKey), on) << c.trails[worn].key << " worn, " << c.trails[i].key;
    }
    EXPECT_TRUE(e.skin(0)) << "a trail leaves the skin on";
  }
  for (std::size_t worn = 0; worn < c.skins.size(); ++worn) {
    auto store = SaveStore::memory();
    Equipment e(c);
    for (std::size_t i = 0; i < c.skins.size(); ++i) {
      e.skin(i) = true;
      store->write(c.skins[i].selectionKey, 1);
    }
    e.trail(0) = true;
    e.wearSkin(worn, *store);
    for (std::size_t i = 0; i < c.skins.size(); ++i) {
      EXPECT_EQ(e.skin(i), i == worn) << c.skins[worn].key << " worn, " << c.skins[i].key;
      EXPECT_EQ(store->has(c.skins[i].selectionKey), i == worn) << c.skins[worn].key << " worn, " << c.skins[i].key;
    }
    EXPECT_TRUE(e.trail(0)) << "a skin leaves the trail on";
  }
}

TEST(Equipment, OfSeveralSelectedTheLoadoutFliesOneByTheTablesRule) {
  struct Case {
    std::vector<const char*> skins, trails;
    const char* skin;   ///< "" for the default planet
    const char* trail;  ///< "" for none
    bool ammo;
  };
  const Case cases[] = {
      {{}, {}, "", "", false},
      {{"Skin2", "PinkSkin"}, {}, "Skin2", "", false},
      {{"PinkSkin", "DirtSkin"}, {}, "DirtSkin", "", false},
      // the table lists the water desert first, yet the cartoon skin flies before it
      {{"WaterDessertSkin", "CartoonSkin"}, {}, "CartoonSkin", "", false},
      {{"WaterDessertSkin", "FrozenEarthSkin"}, {}, "WaterDessertSkin", "", false},
      // the first skin tries the season trail first, every other skin the colour trail
      {{"Skin1"}, {"ColorParticle", "Particle1"}, "Skin1", "Particle1", false},
      {{"Skin2"}, {"ColorParticle", "Particle1"}, "Skin2", "ColorParticle", false},
      {{"Skin1"}, {"ColorParticle", "StarParticle"}, "Skin1", "ColorParticle", false},
      {{"AcidSkin"}, {"StarParticle", "ColorCubeParticle"}, "AcidSkin", "ColorCubeParticle", false},
      {{"AcidSkin"}, {"FrozenAmmo"}, "AcidSkin", "", true},
  };
  const Catalog& c = *gameCatalog();
  for (const Case& k : cases) {
    Equipment e(c);
    std::string what;
    for (const char* s : k.skins) (e.skin(test::skin(s)) = true, what += std::string(s) + " ");
    for (const char* t : k.trails) (e.trail(test::trail(t)) = true, what += std::string(t) + " ");
    const std::optional<std::size_t> skin = e.flyingSkin();
    EXPECT_EQ(skin ? c.skins[*skin].key : "", std::string(k.skin)) << what;
    const std::optional<std::size_t> trail = skin ? e.flyingTrail(*skin) : std::nullopt;
    EXPECT_EQ(trail ? c.trails[*trail].key : "", std::string(k.trail)) << what;
    EXPECT_EQ(e.ammoLoaded(), k.ammo) << what;
  }
}

// The three record components share one equipment whatever their order on the object, values
// their scene set included; one alone on another object keeps its own.
TEST(Equipment, TheInventoriesOnOneObjectShareIt) {
  test::TestWorld tw;
  tw.scene("S", R"({"objects": [
    {"name": "Inventory", "components": [{"type": "SeasonInventory", "StarParticleSel": true, "StarParticle": true},
      {"type": "ParticleInventory", "ColorParticleSel": true}, {"type": "Inventory", "PinkSkinSel": true}]},
    {"name": "Elsewhere", "components": [{"type": "ParticleInventory"}]}]})");
  ASSERT_TRUE(tw.load("S")) << tw.lastError;
  GameObject* o = tw.world().find("Inventory");
  auto* season = o->getComponent<SeasonInventory>();
  auto* particles = o->getComponent<ParticleInventory>();
  auto* skins = o->getComponent<Inventory>();
  EXPECT_EQ(&season->equipment(), &particles->equipment());
  EXPECT_EQ(&season->equipment(), &skins->equipment());
  Equipment& e = skins->equipment();
  EXPECT_TRUE(e.skin(test::skin("PinkSkin")));
  EXPECT_TRUE(e.trail(test::trail("ColorParticle")));
  EXPECT_TRUE(e.trail(test::trail("StarParticle")));
  auto* alone = tw.world().find("Elsewhere")->getComponent<ParticleInventory>();
  EXPECT_NE(&alone->equipment(), &e);
  EXPECT_FALSE(alone->equipment().trail(test::trail("ColorParticle")));

  // a season trail worn through the season record takes the shop's trail off the trail inventory
  test::call(*season, "StarParticleSelect");
  EXPECT_EQ(particles->type().field("ColorParticleSel")->print(*particles), "false");
  EXPECT_EQ(season->type().field("StarParticleSel")->print(*season), "true");
  EXPECT_EQ(tw.store().read("StarParticleSel", 0), 1);
}

}  // namespace
}  // namespace mv
