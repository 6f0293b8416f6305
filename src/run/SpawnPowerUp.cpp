// SpawnPowerUp.cpp
#include "run/SpawnPowerUp.h"

#include "inventory/PowerUpInventory.h"
#include "run/Bullet.h"
#include "run/PlayerMove.h"

namespace mv {

// Turns a button press into a running effect: each catalogue row's operation calls spend with its
// row, which takes one from the stock and has PlayerMove invoke the effect by name. The references
// found at the start must be there, or a press does nothing.
void SpawnPowerUp::start() {
  playerMove.reset(world().findObjectOfType<PlayerMove>());
  powerUpInventory.reset(componentOf<PowerUpInventory>("Inventory"));  // by name: the persistent "Inventory" carries it
  bullet.reset(world().findObjectOfType<Bullet>());
}

void SpawnPowerUp::spend(std::size_t row) {
  const catalog::PowerUp& p = catalog_->powerUps[row];
  PowerUpInventory* stock = powerUpInventory.use();
  PlayerMove* pm = playerMove.use();
  // Everything is checked before the stock is touched, so a refused press costs nothing: with 1
  // left and "Speed" running, the count stays 1.
  if (!stock || !pm || stock->count(row) < 1 || pm->effectRunning(p.effect)) return;
  stock->add(row, -1);
  pm->invoke(p.effect, 0.0f);
  playSound(world(), "pickup");
}

void SpawnPowerUp::describe(TypeBuilder<SpawnPowerUp>& t, const Catalog& catalog) {
  t.state("playerMove", &SpawnPowerUp::playerMove)
      .state("powerUpInventory", &SpawnPowerUp::powerUpInventory)
      .state("bullet", &SpawnPowerUp::bullet);
  // The row is captured by value because the operation runs long after this loop has ended.
  for (std::size_t i = 0; i < catalog.powerUps.size(); ++i)
    t.opCall(catalog.powerUps[i].useOp, [i](SpawnPowerUp& s) { s.spend(i); });
}

}  // namespace mv
