// MoneyUI.h — the wallet: Monde, Sonnen, XP and the player level AktivesLevel, shown in four
// labels and kept in the save store. Every scene that earns or spends has its own, on an object
// named "MoneyUI"; each loads the four values on start and writes them back every frame, so the
// values pass from scene to scene through the store.
#pragma once

#include "catalog/Link.h"
#include "platform/Platform.h"
#include "platform/ui/NumberLabel.h"

namespace mv {

class Inventory;

class MoneyUI final : public Component {
 public:
  int32_t Monde = 0;         ///< the soft currency, spent in all shops
  Ref<Text> MondAnzeige;
  int32_t Sonnen = 0;        ///< the second currency
  Ref<Text> SonnenAnzeige;
  int32_t XP = 0;            ///< experience points
  Ref<Text> XPAnzeige;
  int32_t AktivesLevel = 0;  ///< the player level derived from XP
  Ref<Text> LevelAnzeige;

  void start() override;
  void update() override;

  /// Adds `xp` experience points (32-bit wrapping) and derives the player level from them.
  void UpdateXP(int32_t xp);

  /// The level of an experience total: trunc(sqrtf(float(xp)) * 0.1f), 0 for a negative total.
  static int32_t levelFor(int32_t xp);

  static void describe(TypeBuilder<MoneyUI>& t);

 private:
  void showCurrencies();
  void showLevel();

  Link<"SeasonInventory"> mySeasonInventory;  // looked up on start; not used further
  Link<"Selector"> selector;                  // never set, never used
  Ref<Inventory> myInventory;              // looked up on start; not used further
  NumberLabel mondShown, sonnenShown, xpShown, levelShown;
};

}  // namespace mv
