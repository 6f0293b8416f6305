// MoneyUI.h — the wallet as a scene shows it: Monde, Sonnen, XP and the player level
// AktivesLevel in four labels. Every scene that earns or spends has one, on an object named
// "MoneyUI". The values are the profile's (catalog/Profile.h): each wallet loads the four from
// the store when its scene starts and saves them in its update (Profile::save: only what changed),
// so a scene starts from what the store holds.
#pragma once

#include "catalog/Link.h"
#include "catalog/ProfileViews.h"
#include "platform/Platform.h"
#include "platform/ui/NumberLabel.h"

namespace mv {

class Inventory;

class MoneyUI final : public Component {
 public:
  Ref<Text> MondAnzeige;
  Ref<Text> SonnenAnzeige;
  Ref<Text> XPAnzeige;
  Ref<Text> LevelAnzeige;

  void start() override;
  void update() override;

  int32_t monde() const { return monde_.value(); }  ///< the soft currency, spent in all shops
  int32_t sonnen() const { return sonnen_.value(); }  ///< the second currency
  int32_t xp() const { return xp_.value(); }          ///< experience points
  int32_t level() const { return level_.value(); }    ///< AktivesLevel, derived from XP
  void setMonde(int32_t v) { monde_.set(v); }
  void setSonnen(int32_t v) { sonnen_.set(v); }
  void setXP(int32_t v) { xp_.set(v); }
  void setLevel(int32_t v) { level_.set(v); }
  /// Adds `n` Monde or Sonnen (32-bit wrapping).
  void addMonde(int32_t n) { monde_.add(n); }
  void addSonnen(int32_t n) { sonnen_.add(n); }

  /// Adds `xp` experience points (32-bit wrapping) and derives the player level from them.
  void UpdateXP(int32_t xp);

  /// The level of an experience total (Profile::levelFor).
  static int32_t levelFor(int32_t xp) { return Profile::levelFor(xp); }

  static void describe(TypeBuilder<MoneyUI>& t);

 private:
  void showCurrencies();
  void showLevel();

  CountView monde_{keys::Monde}, sonnen_{keys::Sonnen}, xp_{keys::XP}, level_{keys::AktivesLevel};
  Link<"SeasonInventory"> mySeasonInventory;  // looked up on start; not used further
  Link<"Selector"> selector;                  // never set, never used
  Ref<Inventory> myInventory;              // looked up on start; not used further
  NumberLabel mondShown, sonnenShown, xpShown, levelShown;
};

}  // namespace mv
