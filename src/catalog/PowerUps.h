// PowerUps.h — the power-ups bought in the menu and spent in runs: one row each. The stock, the
// shop's sales, the run screen's buttons and labels and the shop's stock line are made from it;
// what a power-up does is its effect, an operation of PlayerMove (also started by the track's
// pick-ups).
#pragma once

#include <vector>  // Required for: std::vector

namespace mv::catalog {

struct PowerUp {
  const char* key;         ///< PowerUpInventory's stock field and its save key
  const char* changeOp;    ///< PowerUpInventory's operation that adds its argument to the stock
  const char* title;       ///< what the shop's stock line calls it
  const char* buyOp;       ///< PowerUpShop's operation that sells one (priced by its buy button's argument)
  const char* buyLine;     ///< the debug line of a purchase
  const char* useOp;       ///< SpawnPowerUp's operation that spends one in a run (the run screen's button)
  const char* effect;      ///< PlayerMove's operation that it starts, unless that effect already runs
  const char* stockLabel;  ///< PlayerMove's field and the name of the run screen's label that shows the stock
};

/// The game's power-ups, in the order their counts load and save.
inline std::vector<PowerUp> gamePowerUps() {
  return {
      {.key = "SpeedPowerUps", .changeOp = "ChangeSpeedPowerUps", .title = "Tempo", .buyOp = "SpeedPowerUpKaufen",
       .buyLine = "Speed PowerUp gekauft", .useOp = "SpawnSpeedPowerUp", .effect = "Speed",
       .stockLabel = "SpeedPowerUpAnzeige"},
      {.key = "AmmoPowerUp", .changeOp = "ChangeAmmoPowerUps", .title = "Munition", .buyOp = "AmmoPowerUp",
       .buyLine = "Ammo PowerUp gekauft", .useOp = "SpawnAmmoPowerUp", .effect = "Ammo",
       .stockLabel = "AmmoPowerUpAnzeige"},
  };
}

}  // namespace mv::catalog
