// LevelGenerator.h — lays level pieces end to end ahead of the camera for as long as the run
// lasts. The camera's position, not the player's, decides when the next piece is laid.
#pragma once

#include <vector>

#include "platform/Platform.h"

namespace mv {

class CameraFollow;

class LevelGenerator final : public Component {
 public:
  static constexpr float PLAYER_DISTANCE_SPAWN_LEVEL_PART = 100.0f;  ///< laying distance, units

  Ref<GameObject> LevelPart_Start;       ///< the first piece, already in the scene
  std::vector<TemplateRef> LevelPartList;  ///< the pieces to choose from

  void awake() override;
  void update() override;

  static void describe(TypeBuilder<LevelGenerator>& t);

 private:
  /// Lays one randomly chosen piece at the last end marker.
  void SpawnLevelPart();
  /// A copy of `levelPart` at `spawnPosition`, no rotation.
  GameObject* SpawnLevelPart(const TemplateRef& levelPart, Vec3 spawnPosition);
  CameraFollow* lookUpCamera();

  Ref<CameraFollow> player;
  NameLookup<CameraFollow> camera_;  // "Camera", asked every frame
  Vec3 lastEndPosition{};
  bool haveEnd = false;  // false once a piece without "EndPosition" was laid: nothing to lay after
};

}  // namespace mv
