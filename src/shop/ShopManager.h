// ShopManager.h — the skin and ammunition shop of the main menu. Every buy button passes its
// price as the argument; a skin buy pays, owns, equips, disables its button and saves. The flight
// scenes carry one too, for the run director's lookup.
#pragma once

#include "platform/Platform.h"

namespace mv {

class Inventory;
class MoneyUI;
class ParticleInventory;
class Selector;

class ShopManager final : public Component {
 public:
  void start() override;

  /// 25 shots for `itempreis` Monde.
  void Munition1Kaufen(int32_t itempreis);
  /// 5 Monde for nothing (the argument is not used).
  void FreeMonde(int32_t itempreis);
  /// The skin buy of row `row` of the shop's table (the 15 ...Kaufen operations).
  void buySkin(std::size_t row, int32_t itempreis);

  static void describe(TypeBuilder<ShopManager>& t);

 private:
  Ref<Inventory> myInventory;
  Ref<ParticleInventory> particleInventory;
  Ref<MoneyUI> moneyUI;
  Ref<Selector> selector;
};

}  // namespace mv
