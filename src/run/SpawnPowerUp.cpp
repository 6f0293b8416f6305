// SpawnPowerUp.cpp
#include "run/SpawnPowerUp.h"

#include "inventory/PowerUpInventory.h"
#include "run/Bullet.h"
#include "run/PlayerMove.h"

namespace mv {

void SpawnPowerUp::start() {
  playerMove.reset(world().findObjectOfType<PlayerMove>());
  powerUpInventory.reset(componentOf<PowerUpInventory>("Inventory"));
  bullet.reset(world().findObjectOfType<Bullet>());
}

void SpawnPowerUp::SpawnSpeedPowerUp() {
  PowerUpInventory* stock = powerUpInventory.use();
  PlayerMove* pm = playerMove.use();
  if (!stock || !pm || stock->SpeedPowerUps < 1 || pm->SpeedPowerUpAktiv) return;
  stock->SpeedPowerUps = stock->SpeedPowerUps - 1;
  pm->invoke("Speed", 0.0f);
  playSound(world(), "pickup");
}

void SpawnPowerUp::SpawnAmmoPowerUp() {
  PowerUpInventory* stock = powerUpInventory.use();
  PlayerMove* pm = playerMove.use();
  if (!stock || !pm || stock->AmmoPowerUp < 1 || pm->AmmoPowerUpAktiv) return;
  stock->AmmoPowerUp = stock->AmmoPowerUp - 1;
  pm->invoke("Ammo", 0.0f);
  playSound(world(), "pickup");
}

void SpawnPowerUp::describe(TypeBuilder<SpawnPowerUp>& t) {
  t.state("playerMove", &SpawnPowerUp::playerMove)
      .state("powerUpInventory", &SpawnPowerUp::powerUpInventory)
      .state("bullet", &SpawnPowerUp::bullet)
      .op("SpawnSpeedPowerUp", &SpawnPowerUp::SpawnSpeedPowerUp)
      .op("SpawnAmmoPowerUp", &SpawnPowerUp::SpawnAmmoPowerUp);
}

}  // namespace mv
