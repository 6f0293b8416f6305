// A season reward's level is its row's: move a row to another level and the reward asks for that
// level and names it, whatever the argument of a direct call; a button that passes another level
// does not load.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "catalog/Catalog.h"
#include "game/GameComponents.h"
#include "inventory/MoneyUI.h"
#include "platform/EngineComponents.h"
#include "support/Files.h"

namespace mv {
namespace {

// Season1Pass is already true here, so the two direct calls in the test differ only in the
// wallet's level and the argument.
const char* kScene = R"({"objects": [
  {"name": "Inventory", "components": [{"type": "Inventory", "Season1Pass": true}, {"type": "SeasonInventory"},
    {"type": "ParticleInventory"}, {"type": "PowerUpInventory"}]},
  {"name": "MoneyUI", "components": [{"type": "MoneyUI"}]},
  {"name": "SeasonShop", "components": [{"type": "SeasonShop"}]}
]})";

// The argument goes in as a bare JSON number. The scene has no wallet or inventory because it is
// only loaded, never played.
std::string withButton(int arg) {
  return R"({"objects": [{"name": "SeasonShop", "components": [{"type": "SeasonShop"}]},
    {"name": "Lvl3", "components": [{"type": "Button", "onClick": [{"target": {"object": "SeasonShop"},
      "component": "SeasonShop", "op": "BattlePassBelohnungLvl3", "arg": )" + std::to_string(arg) + "}]}]}]}";
}

TEST(RewardLevel, TheRowsLevelIsAskedForNamedAndWiredNotTheArgument) {
  auto moved = std::make_shared<Catalog>(*gameCatalog());
  // The operation keeps its Lvl3 name while its row says 4, so a 4 in the messages below can't
  // come from the name.
  for (catalog::SeasonReward& r : moved->seasonRewards)
    if (std::string(r.op) == "BattlePassBelohnungLvl3") r.level = 4;  // the +1000 XP, one level later
  Registry registry;
  registerEngineComponents(registry);
  registerGameComponents(registry, moved);
  test::TempDir dir;
  dir.write("scenes/Menu.json", kScene);
  dir.write("scenes/Wired3.json", withButton(3));
  dir.write("scenes/Wired4.json", withButton(4));
  Assets assets(dir.path(), registry);
  std::unique_ptr<SaveStore> store = SaveStore::memory();
  Log log;
  // Declared after the registry, assets, store and log it is built on, so it is destroyed before
  // them.
  World world(registry, assets, *store, log);
  std::string error;

  // 3 fits the operation's name but not the moved row, so the load must fail; 4 must pass.
  EXPECT_FALSE(world.loadSceneNow("Wired3", error));
  EXPECT_NE(error.find("SeasonShop.BattlePassBelohnungLvl3 takes only 4, not 3"), std::string::npos) << error;
  EXPECT_TRUE(world.loadSceneNow("Wired4", error)) << error;

  ASSERT_TRUE(world.loadSceneNow("Menu", error)) << error;
  FixedRateClock clock{60};
  world.frame(clock.next());
  const TypeInfo* shop = registry.find("SeasonShop");
  Component& s = *world.find("SeasonShop")->getComponent(shop);
  MoneyUI& wallet = *world.find("MoneyUI")->getComponent<MoneyUI>();
  // Each call drains the log, so it sees only lines logged since the previous drain and discards
  // the rest.
  auto has = [&log](const std::string& line) {
    for (const std::string& l : log.drain())
      if (l == line) return true;
    return false;
  };

  // Level and argument agree on 3, yet the row's 4 must refuse the reward and leave the XP at 0.
  wallet.setLevel(3);
  shop->op("BattlePassBelohnungLvl3")->call(s, 3);
  EXPECT_TRUE(has("Level4 nicht erreicht"));
  EXPECT_EQ(wallet.xp(), 0);

  // With level 4 reached, even the argument 0 must collect the reward, taking the XP from 0 to
  // 1000.
  wallet.setLevel(4);
  shop->op("BattlePassBelohnungLvl3")->call(s, 0);
  EXPECT_TRUE(has("Level 4 belohnung eingesammelt"));
  EXPECT_EQ(wallet.xp(), 1000);
}

}  // namespace
}  // namespace mv
