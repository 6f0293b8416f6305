// Bullet.h — shooting: the run's standard shots (2 at the start, one more every 5 s), the
// bought shots of the inventory (spent first by the shoot button), and the two shot templates.
// BulletDestruction removes a shot a fixed time after it appears.
#pragma once

#include <cstdint>  // Required for: int32_t
#include <string>   // Required for: std::string

#include "platform/Platform.h"
#include "platform/ui/NumberLabel.h"

namespace mv {

class Inventory;
class ParticleInventory;
class PowerUpInventory;

class Bullet final : public Component {
 public:
  Ref<GameObject> BulletSpawn;  ///< where shots appear; its up direction is where they fly
  TemplateRef BulletTemplate;   ///< the standard shot
  TemplateRef FrozenAmmo;       ///< the frozen shot (bought shots, and standard ones once selected)
  Ref<Text> MunitionsAnzeige;   ///< shows StandardMunition
  float BulletSpeed = 600.0f;   ///< the push given to a new shot, for one physics step
  int32_t StandardMunition = 2; ///< standard shots of this run (never stored)
  int32_t Munition = 10;        ///< nothing reads or writes it

  void start() override;
  void update() override;

  /// The shoot button: a bought shot if there is one, else a standard shot.
  void ShootButton();

  static void describe(TypeBuilder<Bullet>& t);

 private:
  void Attack();
  void Attack2();
  Routine GetStandardMunition();
  void fire(const TemplateRef& shot);
  bool frozen();

  Ref<Rigidbody2D> clone;
  Ref<Inventory> myInventory;
  Ref<PowerUpInventory> powerUpInventory;
  Ref<ParticleInventory> particleInventory;
  NumberLabel shown;
  /// The standard shots as the debug log's line of every frame says them: formatted only when
  /// the count changed.
  const std::string& shotsLine() {
    if (shotsLine_.empty() || StandardMunition != shotsLineOf_) {
      shotsLine_ = formatInt(StandardMunition);
      shotsLineOf_ = StandardMunition;
    }
    return shotsLine_;
  }
  std::string shotsLine_;
  int32_t shotsLineOf_ = 0;
};

class BulletDestruction final : public Component {
 public:
  float lifeSpan = 0.5f;  ///< seconds a shot lives, whatever it hits

  void start() override { world().destroy(gameObject(), lifeSpan); }

  static void describe(TypeBuilder<BulletDestruction>& t) { t.field("lifeSpan", &BulletDestruction::lifeSpan); }
};

}  // namespace mv
