// PowerUpInventory.h — the stock of each power-up of the catalogue, bought in the menu and spent
// in runs. Loads on start, writes every count every frame. On the persistent "Inventory". Per
// power-up it has the field of its key (the count, whose scene value is the load's fallback)
// and its change operation.
#pragma once

#include <vector>  // Required for: std::vector

#include "catalog/Catalog.h"
#include "platform/Platform.h"

namespace mv {

class PowerUpInventory final : public Component {
 public:
  explicit PowerUpInventory(const Catalog& catalog)
      : catalog_(&catalog), stock_(catalog.powerUps.size(), 0) {}

  void start() override { LoadInventory(); }
  void update() override { SaveInventory(); }

  const Catalog& catalog() const { return *catalog_; }
  /// The stock of power-up `row` of the catalogue.
  int32_t& count(std::size_t row) { return stock_[row]; }
  int32_t count(std::size_t row) const { return stock_[row]; }

  /// Every count from the store, each with its current value as the fallback.
  void LoadInventory();
  /// Every count to the store (the every-frame write; the power-up shop calls it after a buy).
  void SaveInventory();

  static void describe(TypeBuilder<PowerUpInventory>& t, const Catalog& catalog);

 private:
  const Catalog* catalog_;
  std::vector<int32_t> stock_;
};

}  // namespace mv
