// LevelGenerator.cpp
#include "run/LevelGenerator.h"

#include "run/CameraFollow.h"

namespace mv {

// Builds the track as a chain, each piece placed where the one before it has its "EndPosition"
// child. Waking takes the first marker from the start piece and lays three pieces; each update
// then lays at most one more, when the camera is close enough to the last marker. lastEndPosition
// carries the chain from piece to piece, and haveEnd stops it when a marker is missing.
CameraFollow* LevelGenerator::lookUpCamera() {
  // by name: the run's camera (asked every frame: the answer is kept while the names stand)
  CameraFollow* follow = camera_.find(world(), "Camera");
  player.reset(follow);
  if (!follow)
    world().log().warnOnce("LevelGenerator.Camera",
                           "LevelGenerator: no \"Camera\" with CameraFollow in the scene; no pieces are laid ahead");
  return follow;
}

void LevelGenerator::awake() {
  lookUpCamera();
  GameObject* start = LevelPart_Start.get();
  GameObject* end = start ? start->findChild("EndPosition") : nullptr;
  if (!end) {
    log(start ? "LevelGenerator: the start piece \"" + start->name() + "\" has no child \"EndPosition\"; no pieces are laid"
              : std::string("LevelGenerator: no start piece (LevelPart_Start); no pieces are laid"));
    return;
  }
  lastEndPosition = end->transform().position();
  haveEnd = true;
  for (int i = 0; i < 3; ++i) SpawnLevelPart();
}

void LevelGenerator::update() {
  CameraFollow* cam = lookUpCamera();
  if (!cam || !haveEnd) return;
  // With the last marker at height 300, a camera straight below it at 190 is 110 away and nothing
  // is laid; at 201 it is 99 away and a piece follows.
  if (distance(cam->GetPosition(), lastEndPosition) < PLAYER_DISTANCE_SPAWN_LEVEL_PART) SpawnLevelPart();
}

void LevelGenerator::SpawnLevelPart() {
  if (!haveEnd) return;
  if (LevelPartList.empty()) {
    world().log().warnOnce("LevelGenerator.empty", "LevelGenerator: LevelPartList is empty; no pieces are laid");
    return;
  }
  // The empty check has to come first: with n = 0 there would be no valid index to draw.
  const int32_t n = static_cast<int32_t>(LevelPartList.size());
  const TemplateRef& chosen = LevelPartList[static_cast<std::size_t>(world().random().range(0, n))];
  GameObject* piece = SpawnLevelPart(chosen, lastEndPosition);
  GameObject* end = piece ? piece->findChild("EndPosition") : nullptr;
  if (!end) {
    log("LevelGenerator: the piece \"" + (piece ? piece->name() : templateName(chosen)) +
        "\" has no child \"EndPosition\"; no further pieces are laid");
    // Without this, lastEndPosition would stay put and each later update near it would stack
    // another piece on the same spot.
    haveEnd = false;
    return;
  }
  lastEndPosition = end->transform().position();
}

GameObject* LevelGenerator::SpawnLevelPart(const TemplateRef& levelPart, Vec3 spawnPosition) {
  return world().instantiate(levelPart, spawnPosition, 0.0f);
}

void LevelGenerator::describe(TypeBuilder<LevelGenerator>& t) {
  t.field("LevelPart_Start", &LevelGenerator::LevelPart_Start)
      .field("LevelPartList", &LevelGenerator::LevelPartList)
      .state("player", &LevelGenerator::player)
      .state("lastEndPosition", &LevelGenerator::lastEndPosition);
}

}  // namespace mv
