// The menu reads the model: while its shop shows, the selector locks the buy buttons of what the
// inventories own (and keeps them in the inventories' buy button fields), and while the season
// panel shows the buttons of collected rewards. The inventories never look for the menu: without
// a selector, or with the shop closed, nothing is locked.
#include <gtest/gtest.h>

#include "catalog/Rows.h"
#include "support/TestWorld.h"

namespace mv {
namespace {

constexpr const char* kScene = R"({"objects": [
  {"name": "Inventory", "components": [{"type": "Inventory"}, {"type": "SeasonInventory"},
    {"type": "ParticleInventory"}]},
  {"name": "WhiteShadowSkinKaufen", "components": [{"type": "Button"}]},
  {"name": "FrozenAmmoKaufen", "components": [{"type": "Button"}]},
  {"name": "SeasonPassLvl6Button", "components": [{"type": "Button"}]}
  SELECTOR
]})";

std::string scene(bool withSelector) {
  std::string s = kScene;
  const std::string selector = withSelector ? R"(, {"name": "Selector", "components": [{"type": "Selector",
    "SeasonPassLvl6Button": {"object": "SeasonPassLvl6Button"}}]})"
                                            : "";
  s.replace(s.find("SELECTOR"), 8, selector);
  return s;
}

TEST(ShopLocks, TheOpenShopAndSeasonPanelLockWhatIsOwnedAndNothingElseDoes) {
  struct Case {
    bool selector;
    const char* opens;  ///< the selector's operation run first, or none
    bool buyButtonsLocked, rewardLocked;
  };
  const Case cases[] = {
      {false, nullptr, false, false},
      {true, nullptr, false, false},
      {true, "ShowShopPanel", true, false},
      {true, "ShowColorStarParticlePanel", true, false},
      {true, "ShowSeasonPanel", false, true},
  };
  for (const Case& k : cases) {
    const std::string what = std::string(k.selector ? "a selector" : "no selector") + ", " + (k.opens ? k.opens : "nothing open");
    test::TestWorld tw;
    tw.scene("S", scene(k.selector));
    ASSERT_TRUE(tw.load("S")) << tw.lastError;
    tw.frames(1);
    GameObject* inv = tw.world().find("Inventory");
    test::call(*inv->getComponent<Component>(), "ActivateWhiteShadowSkin");
    const TypeInfo* particles = tw.registry.find("ParticleInventory");
    const TypeInfo* season = tw.registry.find("SeasonInventory");
    test::call(*inv->getComponent(particles), "ActivateFrozenAmmo");
    test::call(*inv->getComponent(season), "ActivateSonnen50BattlePass");
    if (k.opens) test::call(*tw.world().find("Selector")->getComponent<Component>(), k.opens);
    tw.frames(1);
    auto locked = [&](const char* b) { return !tw.world().find(b)->getComponent<Button>()->interactable; };
    EXPECT_EQ(locked("WhiteShadowSkinKaufen"), k.buyButtonsLocked) << what;
    EXPECT_EQ(locked("FrozenAmmoKaufen"), k.buyButtonsLocked) << what;
    EXPECT_EQ(locked("SeasonPassLvl6Button"), k.rewardLocked) << what;
    // the open shop keeps the buttons it found in the inventories' fields
    const TypeInfo* skins = tw.registry.find("Inventory");
    EXPECT_EQ(skins->field("myButton5")->print(*inv->getComponent(skins)),
              k.buyButtonsLocked ? "\"WhiteShadowSkinKaufen\"" : "none")
        << what;
    EXPECT_EQ(particles->field("FrozenAmmoButton")->print(*inv->getComponent(particles)),
              k.buyButtonsLocked ? "\"FrozenAmmoKaufen\"" : "none")
        << what;
  }
}

}  // namespace
}  // namespace mv
