// PlayerMove.cpp — the flight half of the player component.
//
// Which velocity moves the planet: the physics steps of a frame run before its updates, and
// bodies integrate right after each step. So the velocity the integration sees is always the one
// left by the physics step (sideways from the touch axis, forward from SpeedUp); the per-frame
// write in update() is replaced by the next step before it is ever integrated. Keyboard steering
// does not go through the velocity at all: it shifts the object directly.
#include "run/PlayerMove.h"

#include "inventory/PowerUpInventory.h"
#include "platform/render/CueLook.h"
#include "run/Bullet.h"
#include "run/LevelManager.h"

namespace mv {

void PlayerMove::start() {
  levelManager.reset(componentOf<LevelManager>("LevelManager"));  // by name: the run director
  powerUpInventory.reset(componentOf<PowerUpInventory>("Inventory"));  // by name: the persistent "Inventory" carries it
  rb.reset(gameObject().getComponent<Rigidbody2D>());
  bullet.reset(world().findObjectOfType<Bullet>());
  invokeRepeating("ChangeSpeed", 15.0f, 1.0f);
  showStock();
}

void PlayerMove::showStock() {
  // Looked up by name each time, as the labels may belong to whichever run screen is current.
  for (std::size_t i = 0; i < stock_.size(); ++i)
    stock_[i].follow(world(), catalog_->powerUps[i].stockLabel);
  PowerUpInventory* stock = powerUpInventory.use();
  if (!stock) return;
  for (std::size_t i = 0; i < stock_.size(); ++i) stock_[i].shown.show(stock_[i].label.use(), "", stock->count(i));
}

bool PlayerMove::effectRunning(std::string_view effect) const {
  if (effect == "Speed") return SpeedPowerUpAktiv;
  if (effect == "Ammo") return AmmoPowerUpAktiv;
  return false;
}

void PlayerMove::fixedUpdate() {
  const float step = world().time().fixedDeltaTime();
  const float hk = world().input().axis(Axis::Keyboard);
  Rigidbody2D* body = rb.use();
  const Vec2 up = up_.of(transform());
  if (body) body->setVelocity(up * SpeedUp);
  transform().translateSelf({hk * speed * step, 0.0f, 0.0f});
  horizontal = world().input().axis(Axis::Touch);
  if (body) body->setVelocity({horizontal * speed, body->velocity().y});
  // The U key turns a 3D body where the planet has one; this engine's planets are 2D only,
  // so the key does nothing.
}

void PlayerMove::update() {
  log(speedLine());
  dirX = world().input().axis(Axis::Touch) * moveSpeed;
  if (Rigidbody2D* body = rb.use()) body->setVelocity({dirX, 0.0f});
  showStock();
}

void PlayerMove::ChangeSpeed() {
  if (Trigger1Aktiv) {
    SpeedUp = 0.0f;
  } else {
    SpeedUp = SpeedUp + 0.025f;
  }
}

void PlayerMove::onTriggerEnter(GameObject& other) {
  const std::string& tag = other.tag();
  // Pick-ups first: the line, the effect scheduled by name, the pick-up gone. "Slowness" names
  // an operation the planet does not have: the engine says so once and nothing happens (and
  // the player is told nothing either).
  struct PickUp {
    const char* tag;
    const char* line;
    const char* gives;  // what the player sees float up where it was taken
  };
  static constexpr PickUp kPickUps[] = {{"Slowness", "PowerUP ausgeführt", ""},
                                        {"Speed", "PowerUP ausgeführt", "Tempo"},
                                        {"Ammo", "PowerUP ausgeführt", "+5 Schüsse"},
                                        {"ScoreBonus", "PowerUP Munition ausgeführt", "+2500"}};
  for (const PickUp& p : kPickUps) {
    if (tag != p.tag) continue;
    log(p.line);
    invoke(p.tag, 0.0f);
    world().destroy(other);
    playSound(world(), "pickup");
    world().cue([&] { return cueLooking(CueKind::Collect, other).saying(p.gives); });
    return;
  }
  if (tag == "Trigger1" || tag == "Bosskey") Trigger1Aktiv = true;
}

void PlayerMove::cueBoost(std::string_view effect, float seconds) {
  world().cue([&] {
    // the boost is known by its catalogue row, and shown under the name the shop gives it
    std::size_t row = 0;
    while (row + 1 < catalog_->powerUps.size() && catalog_->powerUps[row].effect != effect) ++row;
    Cue c(seconds > 0.0f ? CueKind::BoostStart : CueKind::BoostEnd);
    return c.at(gameObject()).worth(static_cast<int32_t>(row)).lasting(seconds).saying(catalog_->powerUps[row].title);
  });
}

void PlayerMove::Speed() {
  SpeedPowerUpAktiv = true;
  gameObject().setTag("GodSpieler");
  SpeedUp = SpeedUp + 3.0f;
  invoke("NormalSpeed", 6.5f);
  log(formatFloat(SpeedUp));
  cueBoost("Speed", 6.5f);
}

void PlayerMove::NormalSpeed() {
  SpeedPowerUpAktiv = false;
  gameObject().setTag("Spieler");
  SpeedUp = SpeedUp - 3.0f;
  log(formatFloat(SpeedUp));
  cueBoost("Speed", 0.0f);
}

void PlayerMove::Ammo() {
  AmmoPowerUpAktiv = true;
  if (Bullet* b = bullet.get()) {
    b->StandardMunition = b->StandardMunition + 5;
  } else {
    world().log().warnOnce("PlayerMove.Ammo", "PlayerMove: no Bullet in the scene; the ammunition power-up adds no shots");
  }
  invoke("ReturnAmmo", 5.0f);
  cueBoost("Ammo", 5.0f);
}

void PlayerMove::ReturnAmmo() {
  AmmoPowerUpAktiv = false;
  cueBoost("Ammo", 0.0f);
}

void PlayerMove::ScoreBonus() {
  if (LevelManager* lm = levelManager.use()) lm->Score = lm->Score + 2500;
}

void PlayerMove::describe(TypeBuilder<PlayerMove>& t, const Catalog& catalog) {
  t.field("SpeedUp", &PlayerMove::SpeedUp)
      .field("speed", &PlayerMove::speed)
      .state("horizontal", &PlayerMove::horizontal)
      .state("dirX", &PlayerMove::dirX)
      .state("moveSpeed", &PlayerMove::moveSpeed)
      .field("Trigger1Aktiv", &PlayerMove::Trigger1Aktiv)
      .field("SpeedPowerUpAktiv", &PlayerMove::SpeedPowerUpAktiv)
      .field("AmmoPowerUpAktiv", &PlayerMove::AmmoPowerUpAktiv);
  for (std::size_t i = 0; i < catalog.powerUps.size(); ++i)
    t.fieldAt(catalog.powerUps[i].stockLabel, [i](PlayerMove& pm) -> Ref<Text>& { return pm.stock_[i].label; });
  t.state("levelManager", &PlayerMove::levelManager)
      .state("powerUpInventory", &PlayerMove::powerUpInventory)
      .state("bullet", &PlayerMove::bullet)
      .state("rb", &PlayerMove::rb)
      .op("ChangeSpeed", &PlayerMove::ChangeSpeed)
      .op("Speed", &PlayerMove::Speed)
      .op("NormalSpeed", &PlayerMove::NormalSpeed)
      .op("Ammo", &PlayerMove::Ammo)
      .op("ReturnAmmo", &PlayerMove::ReturnAmmo)
      .op("ScoreBonus", &PlayerMove::ScoreBonus);
}

}  // namespace mv
