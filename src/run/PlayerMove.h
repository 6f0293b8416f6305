// PlayerMove.h — flies the player's planet: forward along its up direction at a speed that
// rises slowly during the run, sideways from the touch axis and the keyboard.
#pragma once

#include "platform/Platform.h"
#include "platform/ui/NumberLabel.h"

namespace mv {

class Bullet;
class LevelManager;
class PowerUpInventory;

class PlayerMove final : public Component {
 public:
  float SpeedUp = 200.0f;  ///< forward speed along the object's up direction, units per second
  float speed = 5.0f;      ///< sideways steering speed, units per second
  bool Trigger1Aktiv = false;  ///< set in a "Trigger1" or "Bosskey" area: the ramp then holds 0
  bool SpeedPowerUpAktiv = false;  ///< a speed power-up runs (faster, tag "GodSpieler")
  bool AmmoPowerUpAktiv = false;   ///< an ammunition power-up runs
  Ref<Text> SpeedPowerUpAnzeige;   ///< the stocked speed power-ups; looked up by name
  Ref<Text> AmmoPowerUpAnzeige;    ///< the stocked ammunition power-ups; looked up by name

  void start() override;
  void fixedUpdate() override;
  void update() override;
  void onTriggerEnter(GameObject& other) override;

  /// The object's position.
  Vec3 GetPosition() const { return transform().position(); }
  /// Ends an ammunition power-up (the 5 shots it gave stay).
  void ReturnAmmo() { AmmoPowerUpAktiv = false; }

  static void describe(TypeBuilder<PlayerMove>& t);

 private:
  /// The speed ramp, every second from the 15th on.
  void ChangeSpeed();
  void Speed();
  void NormalSpeed();
  void Ammo();
  void ScoreBonus();
  void showStock();

  float horizontal = 0.0f;  // last value of the touch axis
  float dirX = 0.0f;        // that value times moveSpeed
  float moveSpeed = 10.0f;  // sideways factor of the per-frame velocity write
  Ref<LevelManager> levelManager;
  Ref<PowerUpInventory> powerUpInventory;
  Ref<Bullet> bullet;
  Ref<Rigidbody2D> rb;
  NumberLabel speedShown, ammoShown;
};

}  // namespace mv
