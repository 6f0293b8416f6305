// A new skin is one row and its template: a catalogue extended by one row makes a skin that is
// sold, worn, saved, loaded and flown, its buy button locked in the open shop and its picture in
// the locker, with no other code touched. The scenes are this test's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "catalog/Catalog.h"
#include "game/GameComponents.h"
#include "platform/EngineComponents.h"
#include "platform/Platform.h"
#include "support/Files.h"

namespace mv {
namespace {

catalog::Skin kometSkin() {
  return {.key = "KometSkin", .selectionKey = "KometSkinSel", .selectOp = "KometSkinSelect", .title = "Komet",
          .look = "skins/KometSkin", .buyOp = "KometSkinKaufen", .buyButton = "KometSkinKaufen",
          .buyButtonField = "KometSkinButton", .notOwnedText = "Skin nicht gekauft",
          .selectedText = "Komet Skin ausgewählt!", .selectLog = "KometSkin Ausgewählt",
          .saveLine = "skin gespeicchert Komet", .copyName = "KometSkin(Clone)", .trailHeight = -1.5f,
          .flightRank = 18};
}

// The menu: the inventory object, a wallet, the skin shop with the new skin's buttons, the
// selector that says the shop is open, the locker with a grid of one slot.
constexpr const char* kMenu = R"({"objects": [
  {"name": "Inventory", "components": [{"type": "Inventory", "CurrentItemAnzeige": {"object": "Zeile"}},
    {"type": "SeasonInventory"}, {"type": "ParticleInventory"}, {"type": "PowerUpInventory"}]},
  {"name": "MoneyUI", "components": [{"type": "MoneyUI", "Monde": 400}]},
  {"name": "Zeile", "components": [{"type": "Text"}]},
  {"name": "Selector", "components": [{"type": "Selector"}]},
  {"name": "ShopManager", "components": [{"type": "ShopManager"}]},
  {"name": "KometSkinKaufen", "components": [{"type": "Text", "text": "Komet – 300"}, {"type": "Button",
    "onClick": [{"target": {"object": "ShopManager"}, "component": "ShopManager", "op": "KometSkinKaufen", "arg": 300}]}]},
  {"name": "KometSkinSelect", "components": [{"type": "Text", "text": "Anlegen"}, {"type": "Button",
    "onClick": [{"target": {"find": "Inventory"}, "component": "Inventory", "op": "KometSkinSelect"}]}]},
  {"name": "ShopView", "components": [{"type": "ShopView", "wallet": {"object": "MoneyUI"}}]},
  {"name": "LockerView", "components": [{"type": "LockerView", "grid": {"object": "Spind"}}]},
  {"name": "Spind", "children": [{"name": "SpindSlot1", "components": [{"type": "Text"}, {"type": "Button"}]}]}
]})";

// A run: the inventory object (a fresh copy when the game starts here) and the run director
// with the new skin's template and a trail.
constexpr const char* kRun = R"({"objects": [
  {"name": "Inventory", "components": [{"type": "Inventory"}, {"type": "SeasonInventory"},
    {"type": "ParticleInventory"}, {"type": "PowerUpInventory"}]},
  {"name": "LevelManager", "components": [{"type": "LevelManager", "defaultSkin": {"template": "Planet"},
    "KometSkin": {"template": "skins/KometSkin"}, "ColorParticle": {"template": "Schweif"}}]}
]})";

/// A game of the extended catalogue over one save store, started again at will.
class NewSkin : public ::testing::Test {
 protected:
  NewSkin() {
    auto extended = std::make_shared<Catalog>(*gameCatalog());
    extended->skins.push_back(kometSkin());
    catalog = extended;
    registerEngineComponents(registry);
    registerGameComponents(registry, catalog);
    dir.write("templates/skins/KometSkin.json", R"({"name": "KometSkin", "tag": "Spieler"})");
    dir.write("templates/Planet.json", R"({"name": "Planet", "tag": "Spieler"})");
    dir.write("templates/Schweif.json", R"({"name": "Schweif"})");
    dir.write("scenes/Menu.json", kMenu);
    dir.write("scenes/Run.json", kRun);
    assets = std::make_unique<Assets>(dir.path(), registry);
    store = SaveStore::memory();
  }
  /// A fresh world on the same store, in `scene`, one frame on.
  World& start(const char* scene) {
    world.reset();
    world = std::make_unique<World>(registry, *assets, *store, log);
    std::string error;
    EXPECT_TRUE(world->loadSceneNow(scene, error)) << error;
    frame();
    return *world;
  }
  void frame() { world->frame(clock.next()); }
  std::string field(const char* object, const char* type, const char* name) {
    const TypeInfo* t = registry.find(type);
    GameObject* o = world->find(object);
    const Component* c = o ? o->getComponent(t) : nullptr;
    return c && t->field(name) ? t->field(name)->print(*c) : "missing";
  }
  Button& button(const char* object) { return *world->find(object)->getComponent<Button>(); }
  void op(const char* object, const char* type, const char* name, int32_t arg = 0) {
    const TypeInfo* t = registry.find(type);
    t->op(name)->call(*world->find(object)->getComponent(t), arg);
  }
  bool logged(const std::string& line) {
    for (const std::string& l : log.drain())
      if (l == line) return true;
    return false;
  }

  std::shared_ptr<const Catalog> catalog;
  test::TempDir dir;
  Registry registry;
  Log log;
  std::unique_ptr<Assets> assets;
  std::unique_ptr<SaveStore> store;
  std::unique_ptr<World> world;
  FixedRateClock clock{60};
};

TEST_F(NewSkin, IsSoldWornSavedLoadedAndFlownFromItsRowAlone) {
  start("Menu");
  // not owned: wearing it is refused on the shop's line
  op("Inventory", "Inventory", "KometSkinSelect");
  EXPECT_EQ(world->find("Zeile")->getComponent<Text>()->text, "Skin nicht gekauft");
  EXPECT_FALSE(store->has("KometSkinSel"));

  // bought through its button: paid, owned, worn, its button locked, saved
  log.drain();
  button("KometSkinKaufen").press();
  EXPECT_EQ(field("MoneyUI", "MoneyUI", "Monde"), "100");
  EXPECT_EQ(field("Inventory", "Inventory", "KometSkin"), "true");
  EXPECT_EQ(field("Inventory", "Inventory", "KometSkinSel"), "true");
  EXPECT_FALSE(button("KometSkinKaufen").interactable);
  EXPECT_TRUE(logged("skin gespeicchert Komet"));
  EXPECT_EQ(store->read("KometSkin", 0), 1);
  EXPECT_EQ(store->read("KometSkinSel", 0), 1);
  EXPECT_EQ(world->find("Zeile")->getComponent<Text>()->text, "Komet Skin ausgewählt!");

  // the menu shows it: owned and worn in the shop, in the locker with its title
  frame();
  EXPECT_EQ(world->find("KometSkinKaufen")->getComponent<Text>()->text, "✓ Gekauft");
  EXPECT_EQ(world->find("KometSkinSelect")->getComponent<Text>()->text, "✓ Angelegt");
  EXPECT_EQ(world->find("SpindSlot1")->getComponent<Text>()->text, "✓ Komet");

  // another skin worn takes it off, and wearing it again puts it back
  op("Inventory", "Inventory", "ActivateSkin2");
  op("Inventory", "Inventory", "Skin2Select");
  EXPECT_EQ(field("Inventory", "Inventory", "KometSkinSel"), "false");
  EXPECT_FALSE(store->has("KometSkinSel"));
  button("KometSkinSelect").press();
  EXPECT_EQ(field("Inventory", "Inventory", "KometSkinSel"), "true");
  EXPECT_FALSE(store->has("Skin2Sel"));

  // the open shop finds its buy button by name every frame and keeps it locked
  button("KometSkinKaufen").interactable = true;
  op("Selector", "Selector", "ShowShopPanel");
  frame();
  EXPECT_FALSE(button("KometSkinKaufen").interactable);
  EXPECT_EQ(field("Inventory", "Inventory", "KometSkinButton"), "\"KometSkinKaufen\"");

  // a new game on the same save loads it, and a run flies it with the worn trail below it
  store->write("ColorParticleSel", 1);
  start("Menu");
  EXPECT_EQ(field("Inventory", "Inventory", "KometSkin"), "true");
  EXPECT_EQ(field("Inventory", "Inventory", "KometSkinSel"), "true");
  start("Run");
  const GameObject* planet = world->findWithTag("Spieler");
  ASSERT_NE(planet, nullptr);
  EXPECT_EQ(planet->name(), "KometSkin(Clone)");
  const GameObject* trail = world->find("Schweif(Clone)");
  ASSERT_NE(trail, nullptr);
  EXPECT_EQ(trail->parent(), planet);
  EXPECT_EQ(formatVec3(trail->transform().localPosition()), formatVec3({0.0f, -1.5f, 0.0f}));
}

TEST_F(NewSkin, ItsKeysAreSavedLikeEveryItemsFlags) {
  const std::vector<std::string> keys = catalog->durableKeys();
  for (const char* key : {"KometSkin", "KometSkinSel"})
    EXPECT_NE(std::find(keys.begin(), keys.end(), key), keys.end()) << key;
  EXPECT_EQ(catalog->shopSkins().back(), catalog->skins.size() - 1) << "sold as the shop's last row";
}

}  // namespace
}  // namespace mv
