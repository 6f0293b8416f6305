// Inventory.h — the persistent skin inventory: which of the 17 planet skins are owned and which
// one is equipped, the bought shots (Munition) and the old season pass. One live instance, on the
// object "Inventory" that survives scene changes; a copy a later scene brings destroys itself.
// While the skin shop is open it disables the buy buttons of owned skins every frame.
#pragma once

#include <vector>

#include "platform/Platform.h"

namespace mv {

class Selector;
class SeasonInventory;
class ParticleInventory;

// X(skin) for the 17 skins in the order loading and saving use (the shop's 15, the season's 2
// first). Each skin has an ownership flag of its own name and a selection flag NAME##Sel.
#define MV_SKINS(X)                                                                           \
  X(WaterDessertSkin) X(CartoonSkin) X(Skin1) X(Skin2) X(Skin3) X(DessertSkin)                \
  X(WhiteShadowSkin) X(AlgaSkin) X(AcidSkin) X(DirtSkin) X(UtupiaSkin) X(FrozenTropenSkin)    \
  X(SuperEarthSkin) X(LifelessLavaSkin) X(FrozenEarthSkin) X(PinkSkin) X(OldDessertSkin)

class Inventory final : public Component {
 public:
  int32_t Munition = 0;  ///< bought shots
#define MV_SKIN_FLAGS(name) bool name = false; bool name##Sel = false;
  MV_SKINS(MV_SKIN_FLAGS)
#undef MV_SKIN_FLAGS
  bool Season1Pass = false;  ///< the old season pass is owned
  // Buy buttons of the 15 shop skins, found again by name every frame while the shop is open.
  Ref<Button> myButton1, myButton2, myButton3, myButton4, myButton5, myButton6, myButton7, myButton8,
      myButton9, myButton10, myButton11, myButton12;
  Ref<Button> FrozenEarthSkinButton, PinkSkinButton, OldDessertSkinButton;
  Ref<Text> CurrentItemAnzeige;   ///< messages of the shop skins and of the skin shop
  Ref<Text> CurrentItemAnzeige2;  ///< messages of the season skins
  Ref<GameObject> Inventar;       ///< destroyed together with a second instance
  bool DeleteSaveStore = false;   ///< clear the whole store on start

  void awake() override;
  void start() override;
  void update() override;

  /// Adds `number` to Munition, without bound.
  void ChangeMunition(int32_t number) { Munition = Munition + number; }
  int32_t GetMunition() const { return Munition; }
  void ActivateSeason1Pass() { Season1Pass = true; }
  bool GetSeasson1Pass() const { return Season1Pass; }
#define MV_SKIN_ACCESSORS(name) \
  void Activate##name();        \
  bool Get##name() const { return name; }
  MV_SKINS(MV_SKIN_ACCESSORS)
#undef MV_SKIN_ACCESSORS

  /// Sets each ownership and selection flag whose key is present and holds exactly 1.
  void LoadInventory();
  /// Writes 1 under the key of every owned skin and the pass, with its debug line.
  void SaveInventory();

  // The 17 selection operations (their names are those of the menu's buttons).
  void WaterDessertSkinSelect() { select(0); }
  void CartoonSkinSelect() { select(1); }
  void Skin1Select() { select(2); }
  void Skin2Select() { select(3); }
  void Skin3Select() { select(4); }
  void DessertSkinSelect() { select(5); }
  void WhiteShadowSkinSelect() { select(6); }
  void AlgaSkinSelect() { select(7); }
  void AcidSkinSelect() { select(8); }
  void DirtSkinSelect() { select(9); }
  void UptupiaSkinSelect() { select(10); }
  void FrozenTropenSkinSelect() { select(11); }
  void SuperEarthSkinSelect() { select(12); }
  void LifelessLavaSkinSelect() { select(13); }
  void FrozenEarthSkinSelect() { select(14); }
  void PinkSkinSelect() { select(15); }
  void OldDessertSkinSelect() { select(16); }

  /// One skin: its flags, texts, lines and buttons.
  struct Skin {
    const char* name;                ///< ownership flag and key
    bool Inventory::*owned;
    bool Inventory::*selected;       ///< key: name + "Sel"
    const char* selectOp;
    bool seasonLabel;                ///< reports on CurrentItemAnzeige2
    const char* notOwnedText;
    const char* selectedText;
    const char* selectLog;           ///< nullptr: no line
    const char* saveLine;
    const char* buyButton;           ///< object name of the shop's buy button (shop skins)
    Ref<Button> Inventory::*buttonField;
    Ref<Button> Selector::*seasonButton;  ///< the season pass button (season skins)
    const char* title;               ///< what the player calls it ("Mars")
  };
  static const std::vector<Skin>& skins();

  /// Marks the skin of row `row` of skins() owned (the Activate operation of that skin).
  void activateSkin(std::size_t row) { activate(skins()[row].owned); }
  /// Runs the selection operation of row `row`.
  void selectSkin(std::size_t row) { select(row); }
  /// The row of the skin whose ownership flag is `name`, or skins().size().
  static std::size_t skinRow(std::string_view name);

  /// The live instance of this world, or nullptr.
  static Inventory* live(World& w);

  static void describe(TypeBuilder<Inventory>& t);

 private:
  void select(std::size_t row);
  void activate(bool Inventory::*owned);
  void buyButtonPass();
  /// A main menu started while this instance lives on: take over its selector and labels.
  void adoptSceneOf(Inventory& arriving);
  friend class ParticleInventory;

  Ref<Selector> selector;
  Ref<SeasonInventory> mySeasonInventory;
  Ref<ParticleInventory> particleInventory;
};

}  // namespace mv
