// PowerUpInventory.cpp
#include "inventory/PowerUpInventory.h"

namespace mv {

// Builds one count view per catalogue power-up, in table order, so a row number means the same
// power-up in the catalogue and in the stock. The views join the profile on start, then load from
// and save to the store.
PowerUpInventory::PowerUpInventory(const Catalog& catalog) : catalog_(&catalog) {
  for (const catalog::PowerUp& p : catalog.powerUps) stock_.emplace_back(p.key);
}

void PowerUpInventory::start() {
  Profile& p = profileOf(world());
  // Each view joins the profile before the load below fills it.
  for (CountView& c : stock_) c.join(p);
  LoadInventory();
}

void PowerUpInventory::LoadInventory() {
  for (CountView& c : stock_) c.load(world().store());
}

void PowerUpInventory::SaveInventory() {
  SaveStore& s = world().store();
  for (const CountView& c : stock_) c.save(s);
}

void PowerUpInventory::describe(TypeBuilder<PowerUpInventory>& t, const Catalog& catalog) {
  const auto& powerUps = catalog.powerUps;
  // The lambdas keep the row by value, since they run long after this loop.
  for (std::size_t i = 0; i < powerUps.size(); ++i)
    t.propertyAt(
        powerUps[i].key, [i](const PowerUpInventory& p) { return p.count(i); },
        [i](PowerUpInventory& p, int32_t v) { p.stock_[i].set(v); });
  t.op("LoadInventory", &PowerUpInventory::LoadInventory).op("SaveInventory", &PowerUpInventory::SaveInventory);
  for (std::size_t i = 0; i < powerUps.size(); ++i)
    t.opCallInt(powerUps[i].changeOp, [i](PowerUpInventory& p, int32_t n) { p.add(i, n); });
}

}  // namespace mv
