// A price below 0 would pay the buyer: a scene file that wires one to a shop's button does not
// load (the message names the file, the object and the operation), and a direct call with one
// buys nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalog/Profile.h"
#include "inventory/Inventory.h"
#include "support/TestWorld.h"

namespace mv {
namespace {

std::string sceneWithButton(const std::string& component, const std::string& op, int arg) {
  return R"({"objects": [
    {"name": "ShopManager", "components": [{"type": ")" + component + R"("}]},
    {"name": "Kaufen", "components": [{"type": "Button", "onClick": [
      {"target": {"object": "ShopManager"}, "component": ")" + component + R"(", "op": ")" + op +
         R"(", "arg": )" + std::to_string(arg) + "}]}]}]}";
}

TEST(NegativePrice, ABuyButtonWiredWithOneDoesNotLoadAndNamesWhere) {
  struct Case {
    const char* component;
    const char* op;
  };
  for (Case c : {Case{"ShopManager", "Munition1Kaufen"}, Case{"ShopManager", "Skin1Kaufen"},
                 Case{"ParticleShop", "ColorParticleKaufen"}, Case{"PowerUpShop", "SpeedPowerUpKaufen"},
                 Case{"SeasonShop", "Season1PassKaufen"}}) {
    test::TestWorld tw;
    tw.scene("Bad", sceneWithButton(c.component, c.op, -100));
    EXPECT_FALSE(tw.load("Bad")) << c.op;
    for (const std::string& part : std::vector<std::string>{"Bad", "Kaufen", "onClick", c.op, "-100"})
      EXPECT_NE(tw.lastError.find(part), std::string::npos) << c.op << ": " << tw.lastError;
    tw.scene("Free", sceneWithButton(c.component, c.op, 0));
    EXPECT_TRUE(tw.load("Free")) << c.op << ": " << tw.lastError;
  }
  // what is no price may take any argument: the free Monde do not read it
  test::TestWorld tw;
  tw.scene("Gift", sceneWithButton("ShopManager", "FreeMonde", -3));
  EXPECT_TRUE(tw.load("Gift")) << tw.lastError;
}

TEST(NegativePrice, ACallWithOneBuysNothingAndSaysSo) {
  test::TestWorld tw;
  tw.scene("Shop", R"({"objects": [
    {"name": "Inventory", "components": [{"type": "Inventory"}]},
    {"name": "MoneyUI", "components": [{"type": "MoneyUI"}]},
    {"name": "ShopManager", "components": [{"type": "ShopManager"}]}]})");
  ASSERT_TRUE(tw.load("Shop")) << tw.lastError;
  tw.frames(1);
  Component* shop = tw.world().find("ShopManager")->getComponent(tw.registry.find("ShopManager"));
  const OpInfo* buy = shop->type().op("Munition1Kaufen");
  Profile& p = profileOf(tw.world());
  p.set(Profile::kMonde, 10);
  buy->call(*shop, -100);
  EXPECT_EQ(p.monde(), 10);
  EXPECT_EQ(p.shots(), 0);
  EXPECT_TRUE(tw.log.containsSinceDrain("ShopManager.Munition1Kaufen: the price -100 is negative; nothing is bought"));
}

}  // namespace
}  // namespace mv
