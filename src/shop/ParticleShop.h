// ParticleShop.h and PowerUpShop — the menu's shops for the trails and the frozen ammunition
// (pay, own, equip, disable the button, save) and for single power-ups into the stock. Their
// operations are made from the trails' and the power-ups' rows of the catalogue.
#pragma once

#include "catalog/Catalog.h"
#include "catalog/Link.h"
#include "platform/Platform.h"

namespace mv {

class Inventory;
class MoneyUI;
class ParticleInventory;
class PowerUpInventory;

class ParticleShop final : public Component {
 public:
  explicit ParticleShop(const Catalog& catalog) : catalog_(&catalog) {}

  void start() override;
  /// Buys item `row` of the trails table (its ...Kaufen operation).
  void buy(std::size_t row, int32_t itempreis);

  static void describe(TypeBuilder<ParticleShop>& t, const Catalog& catalog);

 private:
  const Catalog* catalog_;
  Ref<Inventory> myInventory;
  Ref<ParticleInventory> particleInventory;
  Ref<MoneyUI> moneyUI;
  Link<"Selector"> selector;  // the menu's, for the runner; never read here
};

class PowerUpShop final : public Component {
 public:
  explicit PowerUpShop(const Catalog& catalog) : catalog_(&catalog) {}

  void start() override;
  /// Buys one of power-up `row` of the catalogue into the stock.
  void buy(std::size_t row, int32_t itempreis);

  static void describe(TypeBuilder<PowerUpShop>& t, const Catalog& catalog);

 private:
  const Catalog* catalog_;
  Ref<MoneyUI> moneyUI;
  Ref<PowerUpInventory> powerUpInventory;
};

}  // namespace mv
