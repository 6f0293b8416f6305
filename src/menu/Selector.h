// Selector.h — the main menu's state record: its panels, the season pass buttons and the flags
// that say which panel is on screen (the shop and season inventories read ShopAktiv and
// SeasonPanelAktiv). Lives on the main-menu object "Selector".
#pragma once

#include "platform/Platform.h"

namespace mv {

class Inventory;
class ParticleInventory;

// The panels, in the record's order.
#define MV_SELECTOR_PANELS(X)                                                                    \
  X(LevelSelectPanel) X(MenuPanel) X(ShopSelectorPanel) X(SpindPanel) X(SeasonPanel)             \
  X(BuySeasonPassPanel) X(ParticlePanel) X(ShopPanel) X(Skin1SelPanel) X(Skin2SelPanel)          \
  X(Skin3SelPanel) X(DessertSkinPanel) X(WhiteShadowSkinPanel) X(WaterDessertSkinPanel)          \
  X(AlgaSkinPanel) X(AcidSkinPanel) X(DirtSkinPanel) X(UtupiaSkinPanel) X(UpdatePanel)           \
  X(ColorStarParticlePanel)

// The season pass buttons, in the record's order.
#define MV_SELECTOR_BUTTONS(X)                                                                    \
  X(SeasonPassLvl1Button) X(SeasonPassLvl2Button) X(SeasonPassLvl3Button) X(SeasonPassLvl4Button) \
  X(SeasonPassLvl5Button) X(SeasonPassLvl6Button) X(SeasonPassLvl7Button) X(SeasonPassLvl8Button) \
  X(SeasonPassLvl9Button) X(SeasonPassLvl10Button) X(SeasonPassLvl11Button)                       \
  X(SeasonPassLvl12Button) X(SeasonPassLvl13Button) X(SeasonPassLvl14Button)                      \
  X(SeasonPassLvl15Button) X(FreePassLvl2Button) X(FreePassLvl4Button) X(FreePassLvl7Button)      \
  X(FreePassLvl9Button) X(Season1PassButton)

class Selector final : public Component {
 public:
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

  void ShowShopPanel() { run(0); }
  void ShowMenuPanel() { run(1); }
  void ShowSpindPanel() { run(2); }
  void ShowSeason1PassPanel() { run(3); }
  void ShowShopSelectorPanel() { run(4); }
  void ShowSeasonPanel() { run(5); }
  void ShowColorStarParticlePanel() { run(6); }
  void BackButton() { run(7); }
  void BackButtonSeasonPanel() { run(8); }
  void WeiterButton() { run(9); }
  void PlayButton() { run(10); }

  /// The season pass button field of this name ("SeasonPassLvl2Button", …), or nullptr.
  Ref<Button>* buttonField(std::string_view name);

  static void describe(TypeBuilder<Selector>& t);

 private:
  /// Runs row `row` of the panel table: shows, hides, flags, log line.
  void run(std::size_t row);

  Ref<Inventory> myInventory;
  Ref<ParticleInventory> particleInventory;
};

}  // namespace mv
