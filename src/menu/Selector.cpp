// Selector.cpp
#include "menu/Selector.h"

#include "inventory/Inventory.h"
#include "inventory/ParticleInventory.h"
#include "season/SeasonInventory.h"

namespace mv {

namespace {

using Panel = Ref<GameObject> Selector::*;
// What a panel operation does to one of the selector's flags. Keep is the default in PanelOp, so
// an operation changes only the flags it names.
enum class Flag : uint8_t { Keep, Set, Clear };

/// One panel operation: what it shows and hides, which flags it sets or clears, its log line.
/// `skinPanels` is its reach among the skins' old detail panels: it hides those whose
/// panelReach is at most this (0: none of them).
struct PanelOp {
  // The name under which describe() registers the operation.
  const char* name;
  std::vector<Panel> shows;
  // A panel in neither list stays as it is: ShowSpindPanel, for example, leaves LevelSelectPanel
  // alone.
  std::vector<Panel> hides;
  int skinPanels = 0;
  // Applied to ShopAktiv, which makes update() lock the buy buttons of owned items.
  Flag shop = Flag::Keep;
  // Applied to SeasonPanelAktiv, which makes update() look after the season buttons.
  Flag season = Flag::Keep;
  // Applied to Season1PassAktiv.
  Flag pass = Flag::Keep;
  // Null logs nothing.
  const char* line = nullptr;
};

// The reach of the start's hiding among the skins' panels.
constexpr int kStartReach = 1;

using S = Selector;
// The table behind every panel operation, built on the first call. An operation is known by its
// index here, which describe() captures and run() looks up again. The values after the two lists
// are positional: skin reach, then the shop, season and pass flags, then the log line. So "3,
// Flag::Clear, Flag::Clear" hides skin panels up to reach 3 and clears the shop and season flags,
// while the pass flag and the log line keep their defaults.
const std::vector<PanelOp>& panelOps() {
  static const std::vector<PanelOp> ops = {
      {"ShowShopPanel", {&S::ShopPanel},
       {&S::MenuPanel, &S::LevelSelectPanel, &S::AdsPanel, &S::ShopSelectorPanel, &S::SeasonPanel,
        &S::BuySeasonPassPanel, &S::SpindPanel, &S::ColorStarParticlePanel},
       3, Flag::Set, Flag::Keep, Flag::Keep, "Shop AKTIV"},
      {"ShowMenuPanel", {&S::MenuPanel},
       {&S::ShopPanel, &S::LevelSelectPanel, &S::AdsPanel, &S::ShopSelectorPanel, &S::SeasonPanel,
        &S::BuySeasonPassPanel, &S::SpindPanel, &S::ColorStarParticlePanel},
       3, Flag::Clear, Flag::Clear, Flag::Keep, "Shop INAKTIV"},
      {"ShowSpindPanel", {&S::SpindPanel},
       {&S::ShopPanel, &S::MenuPanel, &S::AdsPanel, &S::ShopSelectorPanel, &S::SeasonPanel, &S::BuySeasonPassPanel,
        &S::ColorStarParticlePanel},
       4},
      {"ShowSeason1PassPanel", {&S::BuySeasonPassPanel, &S::SeasonPanel},
       {&S::ShopPanel, &S::MenuPanel, &S::AdsPanel, &S::ShopSelectorPanel, &S::SpindPanel, &S::ColorStarParticlePanel},
       4, Flag::Keep, Flag::Keep, Flag::Set},
      {"ShowShopSelectorPanel", {&S::ShopSelectorPanel},
       {&S::MenuPanel, &S::ShopPanel, &S::LevelSelectPanel, &S::AdsPanel, &S::SeasonPanel, &S::BuySeasonPassPanel,
        &S::SpindPanel, &S::ColorStarParticlePanel},
       3, Flag::Clear, Flag::Clear},
      {"ShowSeasonPanel", {&S::SeasonPanel},
       {&S::ShopSelectorPanel, &S::MenuPanel, &S::ShopPanel, &S::LevelSelectPanel, &S::AdsPanel,
        &S::BuySeasonPassPanel, &S::SpindPanel, &S::ColorStarParticlePanel},
       3, Flag::Keep, Flag::Set},
      {"ShowColorStarParticlePanel", {&S::ShopPanel, &S::ColorStarParticlePanel},
       {&S::MenuPanel, &S::LevelSelectPanel, &S::AdsPanel, &S::ShopSelectorPanel, &S::SeasonPanel,
        &S::BuySeasonPassPanel, &S::SpindPanel},
       0, Flag::Set, Flag::Keep, Flag::Keep, "Shop AKTIV"},
      {"BackButton", {},
       {&S::AdsPanel, &S::ShopSelectorPanel, &S::SeasonPanel, &S::BuySeasonPassPanel, &S::ColorStarParticlePanel},
       4, Flag::Keep, Flag::Keep, Flag::Clear},
      {"BackButtonSeasonPanel", {&S::SeasonPanel},
       {&S::AdsPanel, &S::ShopSelectorPanel, &S::BuySeasonPassPanel, &S::SpindPanel, &S::ColorStarParticlePanel},
       4, Flag::Keep, Flag::Keep, Flag::Clear},
      {"WeiterButton", {&S::MenuPanel},
       {&S::UpdatePanel, &S::ShopSelectorPanel, &S::SeasonPanel, &S::BuySeasonPassPanel, &S::SpindPanel}, 1},
      {"PlayButton", {&S::LevelSelectPanel},
       {&S::AdsPanel, &S::ShopPanel, &S::MenuPanel, &S::ShopSelectorPanel, &S::SeasonPanel, &S::BuySeasonPassPanel,
        &S::SpindPanel},
       2},
  };
  return ops;
}

// A panel that is not linked is skipped, so the operations also work in a scene that lacks some of
// them.
void show(const Ref<GameObject>& panel, bool shown) {
  if (GameObject* o = panel.get()) o->setActive(shown);
}

void apply(Flag f, bool& flag) {
  if (f == Flag::Set) flag = true;
  if (f == Flag::Clear) flag = false;
}

// Null when either the object or its Button is missing; callers put the result straight into a Ref
// and test it later.
Button* buttonOf(const Component& c, const char* name) {
  GameObject* o = c.find(name);
  return o ? o->getComponent<Button>() : nullptr;
}

}  // namespace

// Finds the inventories by name and brings the menu to its opening state, with only the main panel
// of those listed here shown. Skin panels with a reach above kStartReach are left as the scene has
// them.
void Selector::start() {
  myInventory.reset(componentOf<Inventory>("Inventory"));  // by name: the persistent "Inventory" carries it
  particleInventory.reset(componentOf<ParticleInventory>("Inventory"));  // by name: on the persistent "Inventory"
  seasonInventory_.reset(componentOf<SeasonInventory>("Inventory"));  // by name: the persistent "Inventory" carries it
  show(UpdatePanel, false);
  show(MenuPanel, true);
  for (Panel p : {&S::ShopPanel, &S::ShopSelectorPanel, &S::LevelSelectPanel, &S::AdsPanel, &S::SeasonPanel,
                  &S::BuySeasonPassPanel, &S::SpindPanel, &S::ColorStarParticlePanel})
    show(this->*p, false);
  hideSkinPanels(kStartReach);
}

// Works from the flags that run() sets, so an operation's effect on the buttons comes with the
// next update. The locks are applied again each time, which also catches items bought while the
// panel is open.
void Selector::update() {
  Inventory* inv = myInventory.get();
  if (ShopAktiv && inv) lockOwnedSkins(*inv);
  if (SeasonPanelAktiv)
    if (SeasonInventory* season = seasonInventory_.get()) lockCollectedRewards(*season);
  if (ShopAktiv)
    if (ParticleInventory* particles = particleInventory.get()) lockOwnedTrails(*particles);
  // Without an inventory the pass counts as not owned, so the Spind button is hidden and the pass
  // button is not locked.
  const bool pass = inv && inv->season1Pass();
  show(SpindButton, pass);
  if (ShopAktiv) show(AdsPanel, false);
  if (SeasonPanelAktiv) {
    const char* passButton = catalog_->passButton();
    // Looked up on every update while the season flag is set; with no pass button in the catalogue
    // the reference is emptied.
    Season1PassButton.reset(passButton ? componentOf<Button>(passButton) : nullptr);
    SeasonPassLvl1Button.reset(componentOf<Button>("SeasonPassLvl1Button"));  // by name: while the season panel shows
    if (pass)
      if (Button* b = Season1PassButton.use()) b->interactable = false;
  }
}

// Works in two passes: the first looks up the buy buttons again, the second switches off those of
// owned skins. It never switches a button back on.
void Selector::lockOwnedSkins(Inventory& inv) {
  const auto& skins = catalog_->skins;
  for (std::size_t i = 0; i < skins.size(); ++i)
    if (skins[i].buyButton) inv.buyButton(i).reset(buttonOf(*this, skins[i].buyButton));
  for (std::size_t i = 0; i < skins.size(); ++i) {
    if (!inv.owned(i)) continue;
    // a shop skin's buy button; a season skin's reward button
    const Ref<Button>* button =
        skins[i].buyButtonField ? &inv.buyButton(i) : buttonField(skins[i].rewardButton ? skins[i].rewardButton : "");
    // Either step can come up empty: no field for the name, or a field that holds no button.
    if (Button* b = button ? button->get() : nullptr) {
      b->interactable = false;
    } else {
      // The skin's key is part of the warning's key, so each skin is reported once although this
      // runs on every update.
      world().log().warnOnce(std::string("Inventory.button.") + skins[i].key,
                             std::string("Inventory: no buy button for ") + skins[i].key + " while the shop is open");
    }
  }
}

// Like lockOwnedSkins(), but for the shop's rows of the trails table only. Both loops need the
// source test, since the particle inventory has an item for the season rows too.
void Selector::lockOwnedTrails(ParticleInventory& particles) {
  const auto& trails = catalog_->trails;
  for (std::size_t i = 0; i < trails.size(); ++i)
    if (trails[i].source == catalog::Source::Shop) particles.buyButton(i).reset(buttonOf(*this, trails[i].buyButton));
  for (std::size_t i = 0; i < trails.size(); ++i) {
    if (trails[i].source != catalog::Source::Shop || !particles.owned(i)) continue;
    if (Button* b = particles.buyButton(i).get()) {
      b->interactable = false;
    } else {
      world().log().warnOnce(std::string("ParticleInventory.button.") + trails[i].key,
                             std::string("ParticleInventory: no buy button \"") + trails[i].buyButton +
                                 "\" while the shop is open");
    }
  }
}

void Selector::lockCollectedRewards(SeasonInventory& season) {
  const auto& rewards = catalog_->seasonRewards;
  for (std::size_t i = 0; i < rewards.size(); ++i) {
    // The record is asked only for rewards whose row says that it locks the button; the others
    // keep their button as it is.
    if (!rewards[i].recordLocksButton || !season.record(i)) continue;
    Ref<Button>* field = buttonField(rewards[i].button);
    if (Button* b = field ? field->get() : nullptr) b->interactable = false;
  }
}

// Gives the address of the field itself, not of a button, so the caller sees whatever the field
// holds at that moment. The macro makes one comparison per listed field, with the field's own name
// as the text; a name outside the list gives null, which callers must test.
Ref<Button>* Selector::buttonField(std::string_view name) {
#define MV_SELECTOR_BUTTON_BY_NAME(field) \
  if (name == #field) return &field;
  MV_SELECTOR_BUTTONS(MV_SELECTOR_BUTTON_BY_NAME)
#undef MV_SELECTOR_BUTTON_BY_NAME
  return nullptr;
}

// Reach is cumulative: 3 hides the panels of reach 1, 2 and 3 but leaves those of reach 4.
// `skinPanels_` is indexed by skin row, so skins without a panel are skipped rather than closing
// the gap.
void Selector::hideSkinPanels(int reach) {
  const auto& skins = catalog_->skins;
  for (std::size_t i = 0; i < skins.size(); ++i)
    if (skins[i].panel && skins[i].panelReach <= reach) show(skinPanels_[i], false);
}

// `row` must be a valid index into panelOps(); it is not checked. ShowShopSelectorPanel, for
// example, shows its one panel, hides eight others and the skin panels up to reach 3, clears
// ShopAktiv and SeasonPanelAktiv and logs nothing.
void Selector::run(std::size_t row) {
  const PanelOp& op = panelOps()[row];
  for (Panel p : op.shows) show(this->*p, true);
  // Hiding comes after showing, so a panel named in both lists would end up hidden.
  for (Panel p : op.hides) show(this->*p, false);
  hideSkinPanels(op.skinPanels);
  apply(op.shop, ShopAktiv);
  apply(op.season, SeasonPanelAktiv);
  apply(op.pass, Season1PassAktiv);
  if (op.line) log(op.line);
}

// The field names come from three places: the macro lists, which use each member's own name, the
// catalogue for the skins' panels, and the literals below.
void Selector::describe(TypeBuilder<Selector>& t, const Catalog& catalog) {
#define MV_SELECTOR_REFLECT(name) t.field(#name, &Selector::name);
  MV_SELECTOR_PANELS(MV_SELECTOR_REFLECT)
  for (std::size_t i = 0; i < catalog.skins.size(); ++i)
    if (catalog.skins[i].panel)
      t.fieldAt(catalog.skins[i].panel, [i](Selector& s) -> Ref<GameObject>& { return s.skinPanels_[i]; });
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
  // One operation per table row, so a new entry in panelOps() needs no change here.
  for (std::size_t i = 0; i < panelOps().size(); ++i)
    t.opCall(panelOps()[i].name, [i](Selector& s) { s.run(i); });
}

}  // namespace mv
