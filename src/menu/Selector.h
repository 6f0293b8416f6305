// Selector.h — the main menu's state record: its panels, the season pass buttons and the flags
// that say which panel is on screen. While the shop or the season panel shows, it locks the
// buttons of what the inventories say is owned (the buy buttons, the collected rewards). Lives on
// the main-menu object "Selector".
#pragma once

#include <string_view>  // Required for: std::string_view
#include <vector>       // Required for: std::vector

#include "catalog/Catalog.h"
#include "platform/Platform.h"
#include "shop/RewardButtons.h"

namespace mv {

class Inventory;
class ParticleInventory;
class SeasonInventory;

// The panels, in the record's order (each skin's old detail panel comes from the skins table).
#define MV_SELECTOR_PANELS(X)                                                                    \
  X(LevelSelectPanel) X(MenuPanel) X(ShopSelectorPanel) X(SpindPanel) X(SeasonPanel)             \
  X(BuySeasonPassPanel) X(ParticlePanel) X(ShopPanel) X(UpdatePanel) X(ColorStarParticlePanel)

// The season pass buttons, in the record's order.
#define MV_SELECTOR_BUTTONS(X)                                                                    \
  X(SeasonPassLvl1Button) X(SeasonPassLvl2Button) X(SeasonPassLvl3Button) X(SeasonPassLvl4Button) \
  X(SeasonPassLvl5Button) X(SeasonPassLvl6Button) X(SeasonPassLvl7Button) X(SeasonPassLvl8Button) \
  X(SeasonPassLvl9Button) X(SeasonPassLvl10Button) X(SeasonPassLvl11Button)                       \
  X(SeasonPassLvl12Button) X(SeasonPassLvl13Button) X(SeasonPassLvl14Button)                      \
  X(SeasonPassLvl15Button) X(FreePassLvl2Button) X(FreePassLvl4Button) X(FreePassLvl7Button)      \
  X(FreePassLvl9Button) X(Season1PassButton)

class Selector final : public Component, public RewardButtons {
 public:
  explicit Selector(const Catalog& catalog) : catalog_(&catalog), skinPanels_(catalog.skins.size()) {}

#define MV_SELECTOR_PANEL_FIELD(name) Ref<GameObject> name;
  MV_SELECTOR_PANELS(MV_SELECTOR_PANEL_FIELD)
#undef MV_SELECTOR_PANEL_FIELD
#define MV_SELECTOR_BUTTON_FIELD(name) Ref<Button> name;
  MV_SELECTOR_BUTTONS(MV_SELECTOR_BUTTON_FIELD)
#undef MV_SELECTOR_BUTTON_FIELD
  Ref<GameObject> SpindButton;  ///< the locker button
  Ref<GameObject> AdsPanel;     ///< hidden by most operations; nothing shows it

  bool ShopAktiv = false;           ///< the shop panel is on screen
  bool SeasonPanelAktiv = false;    ///< the season pass panel is on screen
  bool SeasonMond100Aktiv = false;  ///< nothing reads or writes it
  bool Season1PassAktiv = false;    ///< the pass purchase panel was opened

  void start() override;
  void update() override;

  /// The season pass button field of this name ("SeasonPassLvl2Button", …), or nullptr.
  Ref<Button>* buttonField(std::string_view name);
  Ref<Button>* rewardButton(std::string_view name) override { return buttonField(name); }

  static void describe(TypeBuilder<Selector>& t, const Catalog& catalog);

 private:
  /// Runs row `row` of the panel table: shows, hides, flags, log line.
  void run(std::size_t row);
  /// Hides the skins' old detail panels that a move of this reach hides.
  void hideSkinPanels(int reach);
  // While the shop shows: the buy buttons found again by name, the owned ones locked.
  void lockOwnedSkins(Inventory& inv);
  void lockOwnedTrails(ParticleInventory& particles);
  // While the season panel shows: the buttons of collected rewards locked.
  void lockCollectedRewards(SeasonInventory& season);

  const Catalog* catalog_;
  std::vector<Ref<GameObject>> skinPanels_;  // per skin of the catalogue
  Ref<Inventory> myInventory;
  Ref<ParticleInventory> particleInventory;
  Ref<SeasonInventory> seasonInventory_;
};

}  // namespace mv
