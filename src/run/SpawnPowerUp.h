// SpawnPowerUp.h — the run screen's power-up buttons, one operation per power-up of the
// catalogue: spend one from the stock and start its effect on the planet, unless the stock is
// empty or that effect is already running.
#pragma once

#include "catalog/Catalog.h"
#include "platform/Platform.h"

namespace mv {

class Bullet;
class PlayerMove;
class PowerUpInventory;

class SpawnPowerUp final : public Component {
 public:
  explicit SpawnPowerUp(const Catalog& catalog) : catalog_(&catalog) {}

  void start() override;

  /// Spends power-up `row` of the catalogue (its use operation).
  void spend(std::size_t row);

  static void describe(TypeBuilder<SpawnPowerUp>& t, const Catalog& catalog);

 private:
  const Catalog* catalog_;
  Ref<PlayerMove> playerMove;
  Ref<PowerUpInventory> powerUpInventory;
  Ref<Bullet> bullet;  // found, not used
};

}  // namespace mv
