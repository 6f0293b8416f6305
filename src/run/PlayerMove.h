// PlayerMove.h — flies the player's planet: forward along its up direction at a speed that
// rises slowly during the run, sideways from the touch axis and the keyboard. It runs the power-up
// effects (from the stock or the track's pick-ups) and shows each power-up's stock on the label
// its catalogue row names.
#pragma once

#include <bit>          // Required for: std::bit_cast
#include <cstdint>      // Required for: uint32_t
#include <string>       // Required for: std::string
#include <string_view>  // Required for: std::string_view
#include <vector>       // Required for: std::vector

#include "catalog/Catalog.h"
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

  explicit PlayerMove(const Catalog& catalog) : catalog_(&catalog), stock_(catalog.powerUps.size()) {}

  void start() override;
  void fixedUpdate() override;
  void update() override;
  void onTriggerEnter(GameObject& other) override;

  /// The object's position.
  Vec3 GetPosition() const { return transform().position(); }
  /// Ends an ammunition power-up (the 5 shots it gave stay).
  void ReturnAmmo();
  /// Whether the effect that the operation `effect` starts is running ("Speed", "Ammo").
  bool effectRunning(std::string_view effect) const;

  static void describe(TypeBuilder<PlayerMove>& t, const Catalog& catalog);

 private:
  /// The speed ramp, every second from the 15th on.
  void ChangeSpeed();
  void Speed();
  void NormalSpeed();
  void Ammo();
  void ScoreBonus();
  void showStock();
  /// Tells the front end that the power-up whose effect is `effect` began for `seconds` (0: ended).
  void cueBoost(std::string_view effect, float seconds);

  float horizontal = 0.0f;  // last value of the touch axis
  float dirX = 0.0f;        // that value times moveSpeed
  float moveSpeed = 10.0f;  // sideways factor of the per-frame velocity write
  Ref<LevelManager> levelManager;
  Ref<PowerUpInventory> powerUpInventory;
  Ref<Bullet> bullet;
  Ref<Rigidbody2D> rb;
  /// A power-up's stock label (looked up by name each frame, as it may belong to whichever run
  /// screen is current; the answer is kept while no object was made, destroyed or renamed).
  struct StockLabel {
    NameLookup<Text> byName;
    Ref<Text> label;
    NumberLabel shown;
    void follow(const World& w, std::string_view name) {
      if (!byName.current(w, name)) label.reset(byName.find(w, name));
    }
  };
  const Catalog* catalog_;
  std::vector<StockLabel> stock_;  // per power-up of the catalogue
  /// The speed as the debug log's line of every frame says it: formatted only when the speed
  /// changed (once a second at most), the same text every other frame.
  const std::string& speedLine() {
    if (speedLine_.empty() || std::bit_cast<uint32_t>(SpeedUp) != speedLineOf_) {
      speedLine_ = formatFloat(SpeedUp);
      speedLineOf_ = std::bit_cast<uint32_t>(SpeedUp);
    }
    return speedLine_;
  }
  UpCache up_;  // the planet's direction, worked out again only when it turns
  std::string speedLine_;
  uint32_t speedLineOf_ = 0;  // the bits of the speed speedLine_ says (-0 and 0 read apart)
};

}  // namespace mv
