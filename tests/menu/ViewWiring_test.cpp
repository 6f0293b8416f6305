// The menu's views are wired in the scene to what they show: each field names its object, the
// game's main menu fills every one, and a name the scene does not hold stops the load with the
// file, the object and the field named.
#include <gtest/gtest.h>

#include "support/MenuWalk.h"
#include "support/TestWorld.h"

namespace mv {
namespace {

struct Wire {
  const char* view;    // the view's object and type
  const char* field;
  const char* target;  // the object the main menu wires it to
};
const Wire kWires[] = {
    {"ShopView", "wallet", "MoneyUI"},           {"ShopView", "stock", "VorratAnzeige"},
    {"SeasonView", "shop", "SeasonShop"},        {"SeasonView", "wallet", "MoneyUI"},
    {"SeasonView", "status", "SeasonStatus"},    {"SeasonView", "price", "PassPreisAnzeige"},
    {"LockerView", "grid", "SpindRaster"},       {"LockerView", "info", "SpindInfo"},
    {"LockerView", "empty", "SpindLeer"},
};

TEST(MenuViewWiring, TheMainMenuWiresEveryViewToWhatItShows) {
  test::Menu m({});
  World& w = m.world();
  for (const Wire& wire : kWires) {
    GameObject* o = w.find(wire.view);
    ASSERT_NE(o, nullptr) << wire.view;
    const TypeInfo* type = w.registry().find(std::string_view(wire.view));
    ASSERT_NE(type, nullptr) << wire.view;
    const FieldInfo* f = type->field(wire.field);
    ASSERT_NE(f, nullptr) << wire.view << "." << wire.field;
    EXPECT_TRUE(f->sceneSettable) << wire.view << "." << wire.field << " must be wired by the scene";
    EXPECT_EQ(f->print(*o->getComponent(type)), std::string("\"") + wire.target + "\"") << wire.view << "." << wire.field;
  }
}

TEST(MenuViewWiring, ANameTheSceneDoesNotHoldStopsTheLoadNamingFileObjectAndField) {
  for (const Wire& wire : kWires) {
    test::TestWorld t;
    t.scene("Menu", std::string(R"({"objects": [{"name": "Ansicht", "components": [{"type": ")") + wire.view +
                        R"(", ")" + wire.field + R"(": {"object": "Nirgends"}}]}]})");
    EXPECT_FALSE(t.load("Menu")) << wire.view << "." << wire.field;
    for (const std::string& part : {std::string("Menu"), std::string("\"Ansicht\""), std::string("\"") + wire.field + "\"",
                                    std::string("Nirgends")})
      EXPECT_NE(t.lastError.find(part), std::string::npos) << wire.view << "." << wire.field << ": " << t.lastError;
  }
}

}  // namespace
}  // namespace mv
