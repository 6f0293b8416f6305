// Enemy.cpp — enemy planets and asteroids.
//
// The start of an enemy is the one place besides the resume button that lets time run again:
// a flight scene loaded while frozen (a restart after a game over) runs once its first enemy
// starts, which is why every flight scene has an enemy in its start piece.
#include "run/Enemy.h"

#include "platform/render/CueLook.h"
#include "run/CameraFollow.h"
#include "run/LevelManager.h"
#include "run/PlayerMove.h"
#include "run/UIManager.h"

namespace mv {

namespace {
/// The run is lost: panel up, pause button away, camera still, planet gone.
void loseRun(World& w, UIManager* ui, CameraFollow* cam) {
  if (ui) {
    setShown(ui->RetryPanel, true);
    setShown(ui->Pause, false);
  }
  if (cam) cam->PlayerAktiv = false;
  if (GameObject* player = w.findWithTag("Spieler")) {
    w.destroy(*player);
    playSound(w, "gameover");
    w.cue([&] { return cueLooking(CueKind::Shatter, *player); });
  }
}

/// A hazard broken at its place, in its own colours, worth `points`.
void cueBroken(GameObject& hazard, int32_t points) {
  hazard.world().cue([&] { return cueLooking(CueKind::Burst, hazard).worth(points); });
}
}  // namespace

void Enemy::start() {
  uiManager.reset(componentOf<UIManager>("UIManager"));  // by name: the run screens
  levelManager.reset(componentOf<LevelManager>("LevelManager"));  // by name: the run director
  cameraFollow.reset(componentOf<CameraFollow>("Camera"));  // by name: the run's camera
  world().time().setTimeScale(1.0f);
}

void Enemy::onCollisionEnter(GameObject& other) {
  const std::string& tag = other.tag();
  if (tag == "Spieler") {
    log("You Lose");
    world().time().setTimeScale(0.0f);
    loseRun(world(), uiManager.use(), cameraFollow.use());
  }
  if (tag == "GodSpieler") {
    world().destroy(gameObject());
    playSound(world(), "explosion");
    cueBroken(gameObject(), 250);
    if (LevelManager* lm = levelManager.use()) lm->Score = lm->Score + 250;
  }
  if (tag == "Bullet") {
    PlanetLeben = PlanetLeben - 1;
    playSound(world(), "hit");
    if (PlanetLeben > 0) world().cue([&] { return Cue(CueKind::Hit).at(gameObject()); });
    if (PlanetLeben <= 0) {
      if (LevelManager* lm = levelManager.use()) lm->Score = lm->Score + 250;
      world().destroy(gameObject());
      playSound(world(), "explosion");
      cueBroken(gameObject(), 250);
    }
  }
}

void Enemy::describe(TypeBuilder<Enemy>& t) {
  t.field("PlanetLeben", &Enemy::PlanetLeben)
      .field("PlanetLebenAnzeige", &Enemy::PlanetLebenAnzeige)
      .state("uiManager", &Enemy::uiManager)
      .state("levelManager", &Enemy::levelManager)
      .state("cameraFollow", &Enemy::cameraFollow)
      .state("playerMove", &Enemy::playerMove);
}

void Asteroit::start() {
  uiManager.reset(componentOf<UIManager>("UIManager"));  // by name: the run screens
  cameraFollow.reset(componentOf<CameraFollow>("Camera"));  // by name: the run's camera
}

void Asteroit::onTriggerEnter(GameObject& other) {
  const std::string& tag = other.tag();
  if (tag == "Spieler") {
    loseRun(world(), uiManager.use(), cameraFollow.use());
    world().time().setTimeScale(0.0f);
  }
  if (tag == "GodSpieler") {
    world().destroy(gameObject());
    playSound(world(), "explosion");
    cueBroken(gameObject(), 0);
  }
}

void Asteroit::describe(TypeBuilder<Asteroit>& t) {
  t.field("Asteroiten", &Asteroit::Asteroiten)
      .state("uiManager", &Asteroit::uiManager)
      .state("cameraFollow", &Asteroit::cameraFollow);
}

}  // namespace mv
