// SpawnPowerUp.h — the run screen's two power-up buttons: spend one stocked power-up and start
// its effect on the planet, unless the stock is empty or that effect is already running.
#pragma once

#include "platform/Platform.h"

namespace mv {

class Bullet;
class PlayerMove;
class PowerUpInventory;

class SpawnPowerUp final : public Component {
 public:
  void start() override;

  void SpawnSpeedPowerUp();
  void SpawnAmmoPowerUp();

  static void describe(TypeBuilder<SpawnPowerUp>& t);

 private:
  Ref<PlayerMove> playerMove;
  Ref<PowerUpInventory> powerUpInventory;
  Ref<Bullet> bullet;  // found, not used
};

}  // namespace mv
