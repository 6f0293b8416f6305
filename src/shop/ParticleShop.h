// ParticleShop.h and PowerUpShop — the menu's shops for trail particles and frozen ammunition
// (pay, own, equip, disable the button, save) and for single power-ups into the stock.
#pragma once

#include "platform/Platform.h"

namespace mv {

class Inventory;
class MoneyUI;
class ParticleInventory;
class PowerUpInventory;
class Selector;

class ParticleShop final : public Component {
 public:
  void start() override;
  /// The particle buy of row `row` of the shop's table (the four ...Kaufen operations).
  void buy(std::size_t row, int32_t itempreis);

  static void describe(TypeBuilder<ParticleShop>& t);

 private:
  Ref<Inventory> myInventory;
  Ref<ParticleInventory> particleInventory;
  Ref<MoneyUI> moneyUI;
  Ref<Selector> selector;
};

class PowerUpShop final : public Component {
 public:
  void start() override;
  void SpeedPowerUpKaufen(int32_t itempreis);
  void AmmoPowerUp(int32_t itempreis);

  static void describe(TypeBuilder<PowerUpShop>& t);

 private:
  void buy(int32_t PowerUpInventory::*count, int32_t itempreis, const char* line);

  Ref<MoneyUI> moneyUI;
  Ref<PowerUpInventory> powerUpInventory;
};

}  // namespace mv
