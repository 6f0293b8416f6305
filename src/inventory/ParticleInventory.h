// ParticleInventory.h — the trail particles (owned, and which one is equipped) and the frozen
// ammunition (owned, selected). The three trails share one slot with the two season trails of
// SeasonInventory: equipping any of the five clears the others. On the persistent "Inventory".
#pragma once

#include <vector>

#include "platform/Platform.h"

namespace mv {

class Selector;
class Inventory;
class SeasonInventory;

class ParticleInventory final : public Component {
 public:
  bool ColorParticle = false;
  bool ColorParticleSel = false;
  bool FrozenStarParticle = false;
  bool ColorCubeParticle = false;
  bool FrozenStarParticleSel = false;
  bool ColorCubeParticleSel = false;
  bool FrozenAmmo = false;
  bool FrozenAmmoSel = false;  ///< standard shots use the frozen template
  Ref<Button> ColorParticleButton, FrozenStarParticleButton, ColorCubeParticleButton, FrozenAmmoButton;
  Ref<Text> CurrentItemAnzeige;  ///< the particle message label

  void start() override;
  void update() override;

  /// Sets each flag whose key is present and holds exactly 1.
  void LoadInventory();
  /// Writes 1 under the key of every owned item, with its debug line.
  void SaveInventory();

  void ColorParticleSelect() { select(0); }
  void FrozenStarParticleSelect() { select(1); }
  void ColorCubeParticleSelect() { select(2); }
  void FrozenAmmoSelect() { select(3); }

  void ActivateColorParticle() { ColorParticle = true; }
  bool GetColorParticle() const { return ColorParticle; }
  void ActivateFrozenStarParticle() { FrozenStarParticle = true; }
  bool GetFrozenStarParticle() const { return FrozenStarParticle; }
  void ActivateColorCubeParticle() { ColorCubeParticle = true; }
  bool GetColorCubeParticle() const { return ColorCubeParticle; }
  void ActivateFrozenAmmo() { FrozenAmmo = true; }
  bool GetFrozenAmmo() const { return FrozenAmmo; }

  /// One item: its flags, texts and button.
  struct Item {
    const char* name;  ///< ownership flag and key
    bool ParticleInventory::*owned;
    bool ParticleInventory::*selected;  ///< key: name + "Sel"
    const char* selectOp;
    const char* selectLog;
    const char* selectedText;
    const char* saveLine;
    const char* buyButton;
    Ref<Button> ParticleInventory::*buttonField;
    bool trail;  ///< shares the equipped-trail slot
    const char* title;  ///< what the player calls it ("Farbschweif")
  };
  static const std::vector<Item>& items();

  /// Runs the selection operation of row `row` of items().
  void selectItem(std::size_t row) { select(row); }

  /// Takes over the menu links of a copy that a newly started main menu brought.
  void adoptSceneOf(ParticleInventory& arriving);

  static void describe(TypeBuilder<ParticleInventory>& t);

 private:
  void select(std::size_t row);

  Ref<Selector> selector;
  Ref<Inventory> myInventory;
  Ref<SeasonInventory> mySeasonInventory;
};

}  // namespace mv
