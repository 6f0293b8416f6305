// PowerUpInventory.h — the stock of each power-up of the catalogue, bought in the menu and spent
// in runs: a view of the profile's counts (catalog/Profile.h). Loads on start, saves in its update
// (only what changed) and when the power-up shop has sold one.
// On the persistent "Inventory". Per power-up it has the field of its key (the count, whose
// scene value is the load's fallback) and its change operation.
#pragma once

#include <vector>  // Required for: std::vector

#include "catalog/Catalog.h"
#include "catalog/ProfileViews.h"
#include "platform/Platform.h"

namespace mv {

class PowerUpInventory final : public Component {
 public:
  explicit PowerUpInventory(const Catalog& catalog);

  void start() override;
  void update() override { SaveInventory(); }

  const Catalog& catalog() const { return *catalog_; }
  /// The stock of power-up `row` of the catalogue.
  int32_t count(std::size_t row) const { return stock_[row].value(); }
  void set(std::size_t row, int32_t n) { stock_[row].set(n); }
  /// Adds `n` to the stock of power-up `row` (32-bit wrapping, no bounds).
  void add(std::size_t row, int32_t n) { stock_[row].add(n); }

  /// Every count from the store, each with its current value as the fallback.
  void LoadInventory();
  /// Saves every count that changed (its update; the power-up shop calls it after a buy).
  void SaveInventory();

  static void describe(TypeBuilder<PowerUpInventory>& t, const Catalog& catalog);

 private:
  const Catalog* catalog_;
  std::vector<CountView> stock_;
};

}  // namespace mv
