// PowerUpInventory.cpp
#include "inventory/PowerUpInventory.h"

namespace mv {

// Moves the power-up counts between stock_ and the save store, pairing stock_[i] with row i of the
// catalogue's powerUps table. The keys come from that table, so renaming one there detaches the
// count already stored under it.
void PowerUpInventory::LoadInventory() {
  SaveStore& s = world().store();
  for (std::size_t i = 0; i < stock_.size(); ++i) stock_[i] = s.read(catalog_->powerUps[i].key, stock_[i]);
}

void PowerUpInventory::SaveInventory() {
  SaveStore& s = world().store();
  for (std::size_t i = 0; i < stock_.size(); ++i) s.write(catalog_->powerUps[i].key, stock_[i]);
}

void PowerUpInventory::describe(TypeBuilder<PowerUpInventory>& t, const Catalog& catalog) {
  const auto& powerUps = catalog.powerUps;
  for (std::size_t i = 0; i < powerUps.size(); ++i)
    t.fieldAt(powerUps[i].key, [i](PowerUpInventory& p) -> int32_t& { return p.stock_[i]; });
  t.op("LoadInventory", &PowerUpInventory::LoadInventory).op("SaveInventory", &PowerUpInventory::SaveInventory);
  // A negative n takes from the stock; the next SaveInventory() stores the result.
  for (std::size_t i = 0; i < powerUps.size(); ++i)
    t.opCallInt(powerUps[i].changeOp, [i](PowerUpInventory& p, int32_t n) { p.stock_[i] = p.stock_[i] + n; });
}

}  // namespace mv
