// What the run does when its data lacks something: a selected skin without a template, an
// ammunition pick-up without a Bullet in the scene. One clear line each, and the run goes on.
#include <gtest/gtest.h>

#include "inventory/Inventory.h"
#include "run/PlayerMove.h"
#include "support/TestWorld.h"

namespace mv {
namespace {

// Matches at the start of a line only, so a message may carry more detail after the prefix. The
// first match ends the search: the answer is whether the line was written, not how often.
bool logged(test::TestWorld& tw, std::string_view prefix) {
  for (auto& l : tw.log.drain())
    if (l.rfind(prefix, 0) == 0) return true;
  return false;
}

TEST(Loadout, ASelectedSkinWithoutTemplateFliesTheDefaultInstead) {
  test::TestWorld tw;
  tw.templ("Default", R"({"name": "Default", "tag": "Spieler", "components": [{"type": "PlayerMove"}]})");
  // Written before the scene loads, so the selection is already in the store when the inventory
  // and the level manager start. Only "Default" is registered as a template, which leaves Skin3
  // without one.
  tw.store().write("Skin3Sel", 1);
  tw.scene("S", R"({"objects": [
    {"name": "Inventory", "components": [{"type": "Inventory"}]},
    {"name": "LevelManager", "components": [{"type": "LevelManager", "defaultSkin": {"template": "Default"}}]}]})");
  ASSERT_TRUE(tw.load("S")) << tw.lastError;
  tw.frames(1);
  EXPECT_TRUE(logged(tw, "LevelManager: the equipped skin has no template here (its copy would be Skin3(Clone))"));
  ASSERT_NE(tw.world().findWithTag("Spieler"), nullptr);
  EXPECT_EQ(tw.world().findWithTag("Spieler")->name(), "Default(Clone)");
}

// Neither object has a position, so both circles lie on the same spot and overlap from the start;
// zero gravity and zero SpeedUp keep the planet there. The pick-up must still be used up and its
// flag set, although there is no Bullet to give shots to.
TEST(Loadout, AnAmmunitionPickUpWithoutBulletSaysSoOnce) {
  test::TestWorld tw;
  tw.scene("S", R"({"objects": [
    {"name": "Planet", "tag": "Spieler", "components": [{"type": "Rigidbody2D", "gravityScale": 0, "neverSleep": true},
      {"type": "CircleCollider2D", "radius": 0.5}, {"type": "PlayerMove", "SpeedUp": 0}]},
    {"name": "PickUp", "tag": "Ammo", "components": [{"type": "CircleCollider2D", "radius": 0.5, "isTrigger": true}]}]})");
  ASSERT_TRUE(tw.load("S")) << tw.lastError;
  tw.frames(5);
  EXPECT_TRUE(logged(tw, "PlayerMove: no Bullet in the scene; the ammunition power-up adds no shots"));
  auto* pm = tw.world().find("Planet")->getComponent<PlayerMove>();
  EXPECT_TRUE(pm->AmmoPowerUpAktiv);
  EXPECT_EQ(tw.world().find("PickUp"), nullptr);
}

}  // namespace
}  // namespace mv
