// Enemy.h and Asteroit — the two hazards. Touching either ends the run; the invulnerable
// planet ("GodSpieler") destroys them; shots ("Bullet") cost an enemy one hit point.
#pragma once

#include "platform/Platform.h"

namespace mv {

class CameraFollow;
class LevelManager;
class PlayerMove;
class UIManager;

class Enemy final : public Component {
 public:
  int32_t PlanetLeben = 0;        ///< remaining hit points
  Ref<Text> PlanetLebenAnzeige;   ///< no code writes it

  void start() override;
  void onCollisionEnter(GameObject& other) override;

  static void describe(TypeBuilder<Enemy>& t);

 private:
  Ref<UIManager> uiManager;
  Ref<LevelManager> levelManager;
  Ref<CameraFollow> cameraFollow;
  Ref<PlayerMove> playerMove;  // never set or read
};

class Asteroit final : public Component {
 public:
  Ref<GameObject> Asteroiten;  ///< no code reads it

  void start() override;
  void onTriggerEnter(GameObject& other) override;

  static void describe(TypeBuilder<Asteroit>& t);

 private:
  Ref<UIManager> uiManager;
  Ref<CameraFollow> cameraFollow;
};

}  // namespace mv
