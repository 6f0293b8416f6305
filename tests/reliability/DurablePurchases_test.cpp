// DurablePurchases_test.cpp — the game tells its store which keys are flags: a frame in which
// the player buys, collects, redeems or equips something is synced to the disk (it survives a
// power cut), a frame that only moves counts (money, XP, ammunition) is not. Through the real
// main menu's operations, watched by a VFS that counts syncs.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/Game.h"
#include "inventory/MoneyUI.h"
#include "platform/ui/TextInput.h"
#include "reliability/FaultVfs.h"
#include "support/Files.h"

namespace mv {
namespace {
using test::FaultVfs;

class DurablePurchases : public ::testing::Test {
 public:
  void SetUp() override {
    GameOptions options;
    options.assets = MORVALON_TEST_ASSETS;
    options.save = dir.path() / "save.db";
    game = std::make_unique<Game>(options);
    std::string error;
    ASSERT_TRUE(game->boot("Mainmenu", error)) << error;
    game->world().frame(kFrame);
  }
  /// Runs the operation `op` of the component `type` on the object `object`, as a button would.
  void call(const char* object, const char* type, const char* op, int32_t arg = 0) {
    GameObject* o = game->world().find(object);
    ASSERT_TRUE(o) << object;
    const TypeInfo* t = game->registry().find(type);
    ASSERT_TRUE(t) << type;
    Component* c = o->getComponent(t);
    ASSERT_TRUE(c) << object << " " << type;
    const OpInfo* info = t->op(op);
    ASSERT_TRUE(info) << op;
    info->call(*c, arg);
  }
  int64_t walSyncsOfOneFrame(const std::function<void()>& action) {
    game->store().flush();
    vfs.reset();
    action();
    game->world().frame(kFrame);
    game->store().flush();
    return vfs.counts(FaultVfs::Wal).syncs + vfs.counts(FaultVfs::Database).syncs;
  }

  static constexpr Nanos kFrame = kNanosPerSecond / 60;
  FaultVfs vfs;
  test::TempDir dir;
  std::unique_ptr<Game> game;
};

TEST_F(DurablePurchases, FlagsAreSyncedCountsAreNot) {
  struct Case {
    const char* name;
    std::function<void(DurablePurchases&)> action;
    bool synced;
  };
  const Case cases[] = {
      {"money", [](DurablePurchases& t) { t.call("MoneyUI", "MoneyUI", "UpdateXP", 50); }, false},
      {"ammunition bought", [](DurablePurchases& t) { t.call("ShopManager", "ShopManager", "Munition1Kaufen", 10); },
       false},
      {"speed power-up bought",
       [](DurablePurchases& t) { t.call("PowerUpShop", "PowerUpShop", "SpeedPowerUpKaufen", 10); }, false},
      {"skin bought", [](DurablePurchases& t) { t.call("ShopManager", "ShopManager", "Skin2Kaufen", 10); }, true},
      {"second skin bought", [](DurablePurchases& t) { t.call("ShopManager", "ShopManager", "Skin3Kaufen", 10); },
       true},
      {"owned skin equipped", [](DurablePurchases& t) { t.call("Inventory", "Inventory", "Skin2Select"); }, true},
      {"trail bought", [](DurablePurchases& t) { t.call("ParticleShop", "ParticleShop", "ColorParticleKaufen", 10); },
       true},
      {"season pass bought",
       [](DurablePurchases& t) { t.call("SeasonShop", "SeasonShop", "Season1PassKaufen", 10); }, true},
      {"reward code redeemed",
       [](DurablePurchases& t) {
         t.game->world().find("CodeText")->getComponent<TextInput>()->replace("Tirovell");
         t.call("RewardCode", "RewardCode", "RewardButton");
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    walSyncsOfOneFrame([&] { game->world().find("MoneyUI")->getComponent<MoneyUI>()->setMonde(1000); });
    const int64_t syncs = walSyncsOfOneFrame([&] { c.action(*this); });
    if (c.synced) {
      EXPECT_GE(syncs, 1);
    } else {
      EXPECT_EQ(syncs, 0);
    }
  }
  // Each one did what it says, or the case proved nothing.
  SaveStore& s = game->store();
  EXPECT_EQ(s.read("XP", 0), 50);
  EXPECT_EQ(s.read("Munition", 0), 25);
  EXPECT_EQ(s.read("SpeedPowerUps", 0), 1);
  EXPECT_EQ(s.read("Skin3", 0), 1);
  EXPECT_EQ(s.read("Skin2Sel", 0), 1);
  EXPECT_EQ(s.read("ColorParticle", 0), 1);
  EXPECT_EQ(s.read("Season1Pass", 0), 1);
  EXPECT_EQ(s.read("Tirovell", 0), 1);
}

TEST_F(DurablePurchases, TheGameNamesItsFlags) {
  const SaveStore& s = game->store();
  for (const char* flag : {"Skin1", "Skin1Sel", "OldDessertSkin", "WaterDessertSkinSel", "Season1Pass",
                           "FrozenAmmo", "FrozenAmmoSel", "Particle1Sel", "StarParticle", "DoubleMonde",
                           "Monde100SeasonPass", "Level1", "Level3", "EndlessSpaceWinter", "Glimma25", "Tirovell"})
    EXPECT_TRUE(s.durable(flag)) << flag;
  for (const char* count : {"Monde", "Sonnen", "XP", "AktivesLevel", "Highscore", "Munition", "SpeedPowerUps",
                            "AmmoPowerUp"})
    EXPECT_FALSE(s.durable(count)) << count;
}

}  // namespace
}  // namespace mv
