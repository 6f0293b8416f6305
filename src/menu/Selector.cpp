// Selector.cpp
#include "menu/Selector.h"

#include "inventory/Inventory.h"
#include "inventory/ParticleInventory.h"

namespace mv {

namespace {

using Panel = Ref<GameObject> Selector::*;
enum class Flag : uint8_t { Keep, Set, Clear };

/// One panel operation: what it shows and hides, which flags it sets or clears, its log line.
struct PanelOp {
  const char* name;
  std::vector<Panel> shows;
  std::vector<Panel> hides;
  Flag shop = Flag::Keep;
  Flag season = Flag::Keep;
  Flag pass = Flag::Keep;
  const char* line = nullptr;
};

using S = Selector;
const std::vector<PanelOp>& panelOps() {
  static const std::vector<PanelOp> ops = {
      {"ShowShopPanel", {&S::ShopPanel},
       {&S::MenuPanel, &S::LevelSelectPanel, &S::Skin1SelPanel, &S::Skin2SelPanel, &S::Skin3SelPanel,
        &S::DessertSkinPanel, &S::WhiteShadowSkinPanel, &S::AdsPanel, &S::ShopSelectorPanel, &S::SeasonPanel,
        &S::BuySeasonPassPanel, &S::WaterDessertSkinPanel, &S::SpindPanel, &S::ColorStarParticlePanel},
       Flag::Set, Flag::Keep, Flag::Keep, "Shop AKTIV"},
      {"ShowMenuPanel", {&S::MenuPanel},
       {&S::ShopPanel, &S::LevelSelectPanel, &S::Skin1SelPanel, &S::Skin2SelPanel, &S::Skin3SelPanel,
        &S::DessertSkinPanel, &S::WhiteShadowSkinPanel, &S::AdsPanel, &S::ShopSelectorPanel, &S::SeasonPanel,
        &S::BuySeasonPassPanel, &S::SpindPanel, &S::WaterDessertSkinPanel, &S::ColorStarParticlePanel},
       Flag::Clear, Flag::Clear, Flag::Keep, "Shop INAKTIV"},
      {"ShowSpindPanel", {&S::SpindPanel},
       {&S::UtupiaSkinPanel, &S::WaterDessertSkinPanel, &S::DirtSkinPanel, &S::AcidSkinPanel, &S::AlgaSkinPanel,
        &S::WhiteShadowSkinPanel, &S::DessertSkinPanel, &S::ShopPanel, &S::Skin3SelPanel, &S::MenuPanel,
        &S::Skin2SelPanel, &S::Skin1SelPanel, &S::AdsPanel, &S::ShopSelectorPanel, &S::SeasonPanel,
        &S::BuySeasonPassPanel, &S::ColorStarParticlePanel}},
      {"ShowSeason1PassPanel", {&S::BuySeasonPassPanel, &S::SeasonPanel},
       {&S::WaterDessertSkinPanel, &S::UtupiaSkinPanel, &S::DirtSkinPanel, &S::AcidSkinPanel, &S::AlgaSkinPanel,
        &S::WhiteShadowSkinPanel, &S::DessertSkinPanel, &S::ShopPanel, &S::Skin3SelPanel, &S::MenuPanel,
        &S::Skin2SelPanel, &S::Skin1SelPanel, &S::AdsPanel, &S::ShopSelectorPanel, &S::SpindPanel,
        &S::ColorStarParticlePanel},
       Flag::Keep, Flag::Keep, Flag::Set},
      {"ShowShopSelectorPanel", {&S::ShopSelectorPanel},
       {&S::MenuPanel, &S::ShopPanel, &S::LevelSelectPanel, &S::Skin1SelPanel, &S::Skin2SelPanel, &S::Skin3SelPanel,
        &S::DessertSkinPanel, &S::WhiteShadowSkinPanel, &S::AdsPanel, &S::SeasonPanel, &S::BuySeasonPassPanel,
        &S::WaterDessertSkinPanel, &S::SpindPanel, &S::ColorStarParticlePanel},
       Flag::Clear, Flag::Clear},
      {"ShowSeasonPanel", {&S::SeasonPanel},
       {&S::ShopSelectorPanel, &S::MenuPanel, &S::ShopPanel, &S::LevelSelectPanel, &S::Skin1SelPanel,
        &S::Skin2SelPanel, &S::Skin3SelPanel, &S::DessertSkinPanel, &S::WhiteShadowSkinPanel, &S::AdsPanel,
        &S::BuySeasonPassPanel, &S::WaterDessertSkinPanel, &S::SpindPanel, &S::ColorStarParticlePanel},
       Flag::Keep, Flag::Set},
      {"ShowColorStarParticlePanel", {&S::ShopPanel, &S::ColorStarParticlePanel},
       {&S::MenuPanel, &S::LevelSelectPanel, &S::AdsPanel, &S::ShopSelectorPanel, &S::SeasonPanel,
        &S::BuySeasonPassPanel, &S::SpindPanel},
       Flag::Set, Flag::Keep, Flag::Keep, "Shop AKTIV"},
      {"BackButton", {},
       {&S::AdsPanel, &S::Skin1SelPanel, &S::Skin2SelPanel, &S::Skin3SelPanel, &S::DessertSkinPanel,
        &S::WhiteShadowSkinPanel, &S::AlgaSkinPanel, &S::AcidSkinPanel, &S::DirtSkinPanel, &S::UtupiaSkinPanel,
        &S::ShopSelectorPanel, &S::SeasonPanel, &S::BuySeasonPassPanel, &S::WaterDessertSkinPanel,
        &S::ColorStarParticlePanel},
       Flag::Keep, Flag::Keep, Flag::Clear},
      {"BackButtonSeasonPanel", {&S::SeasonPanel},
       {&S::AdsPanel, &S::Skin1SelPanel, &S::Skin2SelPanel, &S::Skin3SelPanel, &S::DessertSkinPanel,
        &S::WhiteShadowSkinPanel, &S::AlgaSkinPanel, &S::AcidSkinPanel, &S::DirtSkinPanel, &S::UtupiaSkinPanel,
        &S::ShopSelectorPanel, &S::BuySeasonPassPanel, &S::WaterDessertSkinPanel, &S::SpindPanel,
        &S::ColorStarParticlePanel},
       Flag::Keep, Flag::Keep, Flag::Clear},
      {"WeiterButton", {&S::MenuPanel},
       {&S::UpdatePanel, &S::ShopSelectorPanel, &S::SeasonPanel, &S::BuySeasonPassPanel, &S::WaterDessertSkinPanel,
        &S::SpindPanel}},
      {"PlayButton", {&S::LevelSelectPanel},
       {&S::AdsPanel, &S::ShopPanel, &S::MenuPanel, &S::Skin1SelPanel, &S::Skin2SelPanel, &S::Skin3SelPanel,
        &S::ShopSelectorPanel, &S::SeasonPanel, &S::BuySeasonPassPanel, &S::WaterDessertSkinPanel, &S::SpindPanel}},
  };
  return ops;
}

void show(const Ref<GameObject>& panel, bool shown) {
  if (GameObject* o = panel.get()) o->setActive(shown);
}

void apply(Flag f, bool& flag) {
  if (f == Flag::Set) flag = true;
  if (f == Flag::Clear) flag = false;
}

}  // namespace

void Selector::start() {
  myInventory.reset(componentOf<Inventory>("Inventory"));
  particleInventory.reset(componentOf<ParticleInventory>("Inventory"));
  show(UpdatePanel, false);
  show(MenuPanel, true);
  for (Panel p : {&S::ShopPanel, &S::ShopSelectorPanel, &S::LevelSelectPanel, &S::AdsPanel, &S::SeasonPanel,
                  &S::BuySeasonPassPanel, &S::WaterDessertSkinPanel, &S::SpindPanel, &S::ColorStarParticlePanel})
    show(this->*p, false);
}

void Selector::update() {
  Inventory* inv = myInventory.get();
  const bool pass = inv && inv->Season1Pass;
  show(SpindButton, pass);
  if (ShopAktiv) show(AdsPanel, false);
  if (SeasonPanelAktiv) {
    Season1PassButton.reset(componentOf<Button>("Season1PassKaufen"));
    SeasonPassLvl1Button.reset(componentOf<Button>("SeasonPassLvl1Button"));
    if (pass)
      if (Button* b = Season1PassButton.use()) b->interactable = false;
  }
}

Ref<Button>* Selector::buttonField(std::string_view name) {
#define MV_SELECTOR_BUTTON_BY_NAME(field) \
  if (name == #field) return &field;
  MV_SELECTOR_BUTTONS(MV_SELECTOR_BUTTON_BY_NAME)
#undef MV_SELECTOR_BUTTON_BY_NAME
  return nullptr;
}

void Selector::run(std::size_t row) {
  const PanelOp& op = panelOps()[row];
  for (Panel p : op.shows) show(this->*p, true);
  for (Panel p : op.hides) show(this->*p, false);
  apply(op.shop, ShopAktiv);
  apply(op.season, SeasonPanelAktiv);
  apply(op.pass, Season1PassAktiv);
  if (op.line) log(op.line);
}

void Selector::describe(TypeBuilder<Selector>& t) {
#define MV_SELECTOR_REFLECT(name) t.field(#name, &Selector::name);
  MV_SELECTOR_PANELS(MV_SELECTOR_REFLECT)
  MV_SELECTOR_BUTTONS(MV_SELECTOR_REFLECT)
#undef MV_SELECTOR_REFLECT
  t.field("SpindButton", &Selector::SpindButton)
      .field("AdsPanel", &Selector::AdsPanel)
      .field("ShopAktiv", &Selector::ShopAktiv)
      .field("SeasonPanelAktiv", &Selector::SeasonPanelAktiv)
      .field("SeasonMond100Aktiv", &Selector::SeasonMond100Aktiv)
      .field("Season1PassAktiv", &Selector::Season1PassAktiv)
      .state("myInventory", &Selector::myInventory)
      .state("particleInventory", &Selector::particleInventory);
  for (std::size_t i = 0; i < panelOps().size(); ++i)
    t.opCall(panelOps()[i].name, [i](Selector& s) { s.run(i); });
}

}  // namespace mv
