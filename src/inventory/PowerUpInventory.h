// PowerUpInventory.h — the stock of speed and ammunition power-ups, bought in the menu and
// spent in runs. Loads on start, writes both counts every frame. On the persistent "Inventory".
#pragma once

#include "platform/Platform.h"

namespace mv {

class PowerUpInventory final : public Component {
 public:
  int32_t SpeedPowerUps = 0;  ///< speed power-ups in stock (the scene value is the load's fallback)
  int32_t AmmoPowerUp = 0;    ///< ammunition power-ups in stock

  void start() override { LoadInventory(); }
  void update() override { SaveInventory(); }

  /// Both counts from the store, each with its current value as the fallback.
  void LoadInventory();
  /// Both counts to the store (the every-frame write; the power-up shop calls it after a buy).
  void SaveInventory();
  void ChangeSpeedPowerUps(int32_t anzahl) { SpeedPowerUps = SpeedPowerUps + anzahl; }
  void ChangeAmmoPowerUps(int32_t anzahl) { AmmoPowerUp = AmmoPowerUp + anzahl; }

  static void describe(TypeBuilder<PowerUpInventory>& t) {
    t.field("SpeedPowerUps", &PowerUpInventory::SpeedPowerUps)
        .field("AmmoPowerUp", &PowerUpInventory::AmmoPowerUp)
        .op("LoadInventory", &PowerUpInventory::LoadInventory)
        .op("SaveInventory", &PowerUpInventory::SaveInventory)
        .op("ChangeSpeedPowerUps", &PowerUpInventory::ChangeSpeedPowerUps)
        .op("ChangeAmmoPowerUps", &PowerUpInventory::ChangeAmmoPowerUps);
  }
};

}  // namespace mv
