// PowerUpInventory.cpp
#include "inventory/PowerUpInventory.h"

namespace mv {

void PowerUpInventory::LoadInventory() {
  SaveStore& s = world().store();
  SpeedPowerUps = s.read("SpeedPowerUps", SpeedPowerUps);
  AmmoPowerUp = s.read("AmmoPowerUp", AmmoPowerUp);
}

void PowerUpInventory::SaveInventory() {
  SaveStore& s = world().store();
  s.write("SpeedPowerUps", SpeedPowerUps);
  s.write("AmmoPowerUp", AmmoPowerUp);
}

}  // namespace mv
