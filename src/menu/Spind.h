// Spind.h and AppRate — the locker helper (places its first skin button once per menu visit, on
// the Space key) and an empty component named for rating the app.
#pragma once

#include "platform/Platform.h"

namespace mv {

class Inventory;
class MoneyUI;
class SeasonInventory;
class Selector;

class Spind final : public Component {
 public:
  TemplateRef Skin1Button;           ///< the template the Space key copies
  TemplateRef Skin2Button;           ///< not used
  TemplateRef Skin3Button;           ///< not used
  Ref<GameObject> Button1Transform;  ///< the parent of the copy

  void start() override;
  void update() override;

  static void describe(TypeBuilder<Spind>& t);

 private:
  Ref<MoneyUI> moneyUI;
  Ref<Inventory> myInventory;
  Ref<SeasonInventory> mySeasonInventory;
  Ref<Selector> selector;
  bool ButtonPlace1 = true;  // true until the copy has been made
};

class AppRate final : public Component {};

}  // namespace mv
