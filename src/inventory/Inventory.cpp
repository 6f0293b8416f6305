// Inventory.cpp — the skin table and the one routine each for loading, saving, selecting and the
// buy-button pass.
#include "inventory/Inventory.h"

#include "inventory/Flags.h"
#include "inventory/ParticleInventory.h"
#include "menu/Selector.h"
#include "season/SeasonInventory.h"

namespace mv {

namespace {
constexpr const char* kShopNotOwned = "Skin nicht gekauft";
// The shop's buy buttons are disabled in this order (the season skins after the first twelve).
constexpr std::size_t kButtonPassOrder[] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 0, 1, 14, 15, 16};
}  // namespace

const std::vector<Inventory::Skin>& Inventory::skins() {
  using I = Inventory;
  static const std::vector<Skin> table = {
      {"WaterDessertSkin", &I::WaterDessertSkin, &I::WaterDessertSkinSel, "WaterDessertSkinSelect", true,
       "Kaufe dir den Season Pass und oder erreiche Level 1! Vergiss nicht deine Belohnungen einzusammeln.",
       "Wasser Wüsten Skin ausgewählt", "WaterDessertSkin Ausgewählt", "WaterDessertSkin gespeicchert ", nullptr,
       nullptr, &Selector::SeasonPassLvl1Button, "Wasser-Wüste"},
      {"CartoonSkin", &I::CartoonSkin, &I::CartoonSkinSel, "CartoonSkinSelect", true,
       "Kaufe dir den Season Pass und oder erreiche Level 10! Vergiss nicht deine Belohnungen einzusammeln.",
       "Cartoon Skin ausgewählt", "cartoonskin Ausgewählt", "CartoonSkin gespeicchert ", nullptr, nullptr,
       &Selector::SeasonPassLvl10Button, "Cartoon"},
      {"Skin1", &I::Skin1, &I::Skin1Sel, "Skin1Select", false, kShopNotOwned, "Mars Skin ausgewählt!",
       "Mars Ausgewählt", "skin gespeicchert 1", "Skin1Kaufen", &I::myButton1, nullptr, "Mars"},
      {"Skin2", &I::Skin2, &I::Skin2Sel, "Skin2Select", false, kShopNotOwned, "Erde Skin ausgewählt!",
       "Erde Ausgewählt", "skin gespeicchert 2", "Skin2Kaufen", &I::myButton2, nullptr, "Erde"},
      {"Skin3", &I::Skin3, &I::Skin3Sel, "Skin3Select", false, kShopNotOwned, "Blauer Ice Skin ausgewählt!", nullptr,
       "skin gespeicchert 3", "Skin3Kaufen", &I::myButton3, nullptr, "Blaues Eis"},
      {"DessertSkin", &I::DessertSkin, &I::DessertSkinSel, "DessertSkinSelect", false, kShopNotOwned,
       "Wüsten Skin ausgewählt!", "DessertSkin Ausgewählt", "skin gespeicchert dessert", "DessertSkinKaufen",
       &I::myButton4, nullptr, "Wüste"},
      {"WhiteShadowSkin", &I::WhiteShadowSkin, &I::WhiteShadowSkinSel, "WhiteShadowSkinSelect", false, kShopNotOwned,
       "Weißer Schatten Skin ausgewählt!", "WhiteShadowSkin Ausgewählt", "skin gespeicchert SHADOW",
       "WhiteShadowSkinKaufen", &I::myButton5, nullptr, "Weißer Schatten"},
      {"AlgaSkin", &I::AlgaSkin, &I::AlgaSkinSel, "AlgaSkinSelect", false, kShopNotOwned, "Algen Skin ausgewählt!",
       "AlgaSkin Ausgewählt", "skin gespeicchert Alga", "AlgaSkinKaufen", &I::myButton6, nullptr, "Algen"},
      {"AcidSkin", &I::AcidSkin, &I::AcidSkinSel, "AcidSkinSelect", false, kShopNotOwned, "Säuren Skin ausgewählt!",
       "AcidSkin Ausgewählt", "skin gespeicchert Acid", "AcidSkinKaufen", &I::myButton7, nullptr, "Säure"},
      {"DirtSkin", &I::DirtSkin, &I::DirtSkinSel, "DirtSkinSelect", false, kShopNotOwned, "Drecks Skin ausgewählt!",
       "DirtSkin Ausgewählt", "skin gespeicchert Dirt", "DirtSkinKaufen", &I::myButton8, nullptr, "Dreck"},
      {"UtupiaSkin", &I::UtupiaSkin, &I::UtupiaSkinSel, "UptupiaSkinSelect", false, kShopNotOwned,
       "Utupia Skin ausgewählt!", "UtupiaSkin Ausgewählt", "skin gespeicchert Utupia", "UtupiaSkinKaufen",
       &I::myButton9, nullptr, "Utupia"},
      {"FrozenTropenSkin", &I::FrozenTropenSkin, &I::FrozenTropenSkinSel, "FrozenTropenSkinSelect", false,
       kShopNotOwned, "FrozenTropen Skin ausgewählt!", "FrozenSkin Ausgewählt", "skin gespeicchert FrozenTropen",
       "FrozenTropenSkinKaufen", &I::myButton10, nullptr, "Frostige Tropen"},
      {"SuperEarthSkin", &I::SuperEarthSkin, &I::SuperEarthSkinSel, "SuperEarthSkinSelect", false, kShopNotOwned,
       "SuperEarth Skin ausgewählt!", "Super earthskin Ausgewählt", "skin gespeicchert SuperEarth",
       "SuperEarthSkinKaufen", &I::myButton11, nullptr, "Super-Erde"},
      {"LifelessLavaSkin", &I::LifelessLavaSkin, &I::LifelessLavaSkinSel, "LifelessLavaSkinSelect", false,
       kShopNotOwned, "LifelessLava Skin ausgewählt!", "Lava skin Ausgewählt", "skin gespeicchert LifelessLava",
       "LifelessLavaSkinKaufen", &I::myButton12, nullptr, "Leblose Lava"},
      {"FrozenEarthSkin", &I::FrozenEarthSkin, &I::FrozenEarthSkinSel, "FrozenEarthSkinSelect", false, kShopNotOwned,
       "Frostigen Winter Skin ausgewählt!", "Frozen skin Ausgewählt", "skin gespeicchert FrozenEarth",
       "FrozenEarthSkinKaufen", &I::FrozenEarthSkinButton, nullptr, "Frostiger Winter"},
      {"PinkSkin", &I::PinkSkin, &I::PinkSkinSel, "PinkSkinSelect", false, kShopNotOwned,
       "Pinker Paradies Skin ausgewählt!", "Pink skin Ausgewählt", "skin gespeicchert PinkSkin", "PinkSkinKaufen",
       &I::PinkSkinButton, nullptr, "Pinkes Paradies"},
      {"OldDessertSkin", &I::OldDessertSkin, &I::OldDessertSkinSel, "OldDessertSkinSelect", false, kShopNotOwned,
       "Alter Wüsten Skin ausgewählt!", "OldDessert skin Ausgewählt", "skin gespeicchert OldDessert",
       "OldDessertSkinKaufen", &I::OldDessertSkinButton, nullptr, "Alte Wüste"},
  };
  return table;
}

std::size_t Inventory::skinRow(std::string_view name) {
  const auto& table = skins();
  for (std::size_t i = 0; i < table.size(); ++i)
    if (name == table[i].name) return i;
  return table.size();
}

Inventory* Inventory::live(World& w) {
  return static_cast<Inventory*>(w.singleton(typeid(Inventory)).get());
}

// ---- the single live instance ---------------------------------------------------------------

void Inventory::awake() {
  Ref<Component>& registered = world().singleton(typeid(Inventory));
  Inventory* current = static_cast<Inventory*>(registered.get());  // a destroyed one counts as none
  if (!current) {
    registered.reset(this);
    world().dontDestroyOnLoad(gameObject());
    return;
  }
  if (current == this) return;
  // A later scene's copy: the live one stays as it is, but takes over this scene's menu links,
  // so that its labels and buttons are the ones the player sees.
  current->adoptSceneOf(*this);
  if (GameObject* extra = Inventar.get()) world().destroy(*extra);
  world().destroy(gameObject());
}

void Inventory::adoptSceneOf(Inventory& arriving) {
  selector.reset(componentOf<Selector>("Selector"));
  CurrentItemAnzeige = arriving.CurrentItemAnzeige;
  CurrentItemAnzeige2 = arriving.CurrentItemAnzeige2;
  GameObject& mine = gameObject();
  GameObject& theirs = arriving.gameObject();
  if (auto* p = mine.getComponent<ParticleInventory>())
    if (auto* q = theirs.getComponent<ParticleInventory>()) p->adoptSceneOf(*q);
  if (auto* p = mine.getComponent<SeasonInventory>())
    if (auto* q = theirs.getComponent<SeasonInventory>()) p->adoptSceneOf(*q);
}

// ---- start and every frame ------------------------------------------------------------------

void Inventory::start() {
  selector.reset(componentOf<Selector>("Selector"));
  mySeasonInventory.reset(componentOf<SeasonInventory>("Inventory"));
  particleInventory.reset(componentOf<ParticleInventory>("Inventory"));
  if (DeleteSaveStore) world().store().clear();
  if (Text* t = CurrentItemAnzeige.use()) t->setText("Wähle ein Skin aus!");
  if (Text* t = CurrentItemAnzeige2.use()) t->setText("Wähle ein Item aus!");
  Munition = world().store().read("Munition", Munition);
  LoadInventory();
  if (SeasonInventory* s = mySeasonInventory.use()) s->LoadSeasonInventory();
}

void Inventory::update() {
  world().store().write("Munition", Munition);
  // Flight scenes have no selector: the shop is never open there.
  Selector* sel = selector.get();
  if (!sel || !sel->ShopAktiv) return;
  buyButtonPass();
}

void Inventory::buyButtonPass() {
  const auto& table = skins();
  for (const Skin& s : table) {
    if (!s.buyButton) continue;
    GameObject* o = find(s.buyButton);
    (this->*s.buttonField).reset(o ? o->getComponent<Button>() : nullptr);
  }
  Selector* sel = selector.get();
  for (std::size_t i : kButtonPassOrder) {
    const Skin& s = table[i];
    if (!(this->*s.owned)) continue;
    const Ref<Button>& button = s.buttonField ? this->*s.buttonField : sel->*s.seasonButton;
    if (Button* b = button.get()) {
      b->interactable = false;
    } else {
      world().log().warnOnce(std::string("Inventory.button.") + s.name,
                             std::string("Inventory: no buy button for ") + s.name + " while the shop is open");
    }
  }
}

// ---- ownership ------------------------------------------------------------------------------

void Inventory::activate(bool Inventory::*owned) {
  this->*owned = true;
  // The first skin alone also disables its buy button, as last found by the shop's pass.
  if (owned == &Inventory::Skin1)
    if (Button* b = myButton1.use()) b->interactable = false;
}

#define MV_SKIN_ACTIVATE(name) \
  void Inventory::Activate##name() { activate(&Inventory::name); }
MV_SKINS(MV_SKIN_ACTIVATE)
#undef MV_SKIN_ACTIVATE

// Both orders put the two season skins first, then the old pass, then the fifteen shop skins.
void Inventory::LoadInventory() {
  const SaveStore& s = world().store();
  const auto& table = skins();
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (i == 2) loadFlag(s, "Season1Pass", Season1Pass);
    loadFlag(s, table[i].name, this->*table[i].owned);
  }
  for (const Skin& k : table) loadFlag(s, std::string(k.name) + "Sel", this->*k.selected);
}

void Inventory::SaveInventory() {
  SaveStore& s = world().store();
  const auto& table = skins();
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (i == 2) saveFlag(s, "Season1Pass", Season1Pass, *this, "Season1Pass gespeicchert 1");
    saveFlag(s, table[i].name, this->*table[i].owned, *this, table[i].saveLine);
  }
}

// ---- selection ------------------------------------------------------------------------------

void Inventory::select(std::size_t row) {
  const auto& table = skins();
  const Skin& skin = table[row];
  const Ref<Text>& label = skin.seasonLabel ? CurrentItemAnzeige2 : CurrentItemAnzeige;
  if (!(this->*skin.owned)) {
    if (Text* t = label.use()) t->setText(skin.notOwnedText);
    return;
  }
  if (skin.selectLog) log(skin.selectLog);
  for (const Skin& other : table) this->*other.selected = (&other == &skin);
  if (Text* t = label.use()) t->setText(skin.selectedText);
  SaveStore& s = world().store();
  s.write(std::string(skin.name) + "Sel", 1);
  for (const Skin& other : table)
    if (&other != &skin) s.remove(std::string(other.name) + "Sel");
}

void Inventory::describe(TypeBuilder<Inventory>& t) {
  t.field("Munition", &Inventory::Munition);
  for (const Skin& s : skins()) t.field(s.name, s.owned);
  for (const Skin& s : skins()) t.field((std::string(s.name) + "Sel").c_str(), s.selected);
  t.field("Season1Pass", &Inventory::Season1Pass)
      .field("myButton1", &Inventory::myButton1)
      .field("myButton2", &Inventory::myButton2)
      .field("myButton3", &Inventory::myButton3)
      .field("myButton4", &Inventory::myButton4)
      .field("myButton5", &Inventory::myButton5)
      .field("myButton6", &Inventory::myButton6)
      .field("myButton7", &Inventory::myButton7)
      .field("myButton8", &Inventory::myButton8)
      .field("myButton9", &Inventory::myButton9)
      .field("myButton10", &Inventory::myButton10)
      .field("myButton11", &Inventory::myButton11)
      .field("myButton12", &Inventory::myButton12)
      .field("FrozenEarthSkinButton", &Inventory::FrozenEarthSkinButton)
      .field("PinkSkinButton", &Inventory::PinkSkinButton)
      .field("OldDessertSkinButton", &Inventory::OldDessertSkinButton)
      .field("CurrentItemAnzeige", &Inventory::CurrentItemAnzeige)
      .field("CurrentItemAnzeige2", &Inventory::CurrentItemAnzeige2)
      .field("Inventar", &Inventory::Inventar)
      .field("DeleteSaveStore", &Inventory::DeleteSaveStore)
      .state("selector", &Inventory::selector)
      .state("mySeasonInventory", &Inventory::mySeasonInventory)
      .state("particleInventory", &Inventory::particleInventory)
      .op("ChangeMunition", &Inventory::ChangeMunition)
      .op("ActivateSeason1Pass", &Inventory::ActivateSeason1Pass)
      .op("LoadInventory", &Inventory::LoadInventory)
      .op("SaveInventory", &Inventory::SaveInventory);
  for (std::size_t i = 0; i < skins().size(); ++i) {
    const Skin& s = skins()[i];
    t.opCall(s.selectOp, [i](Inventory& inv) { inv.select(i); });
    t.opCall(std::string("Activate") + s.name, [owned = s.owned](Inventory& inv) { inv.activate(owned); });
  }
}

}  // namespace mv
