// SceneLoad.h and LevelSelector — buttons that load a scene. The level selector enables its
// own button only for an unlocked level, and unlocks the first level whenever it starts.
#pragma once

#include <string>

#include "platform/Platform.h"

namespace mv {

class SceneLoad final : public Component {
 public:
  std::string SceneToLoad;

  void LevelLaden() { world().loadScene(SceneToLoad); }

  static void describe(TypeBuilder<SceneLoad>& t) {
    t.field("SceneToLoad", &SceneLoad::SceneToLoad).op("LevelLaden", &SceneLoad::LevelLaden);
  }
};

class LevelSelector final : public Component {
 public:
  std::string SceneToLoad;  ///< the level's scene name and its unlock key

  void start() override;
  void LevelLaden() { world().loadScene(SceneToLoad); }

  static void describe(TypeBuilder<LevelSelector>& t) {
    t.field("SceneToLoad", &LevelSelector::SceneToLoad).op("LevelLaden", &LevelSelector::LevelLaden);
  }
};

}  // namespace mv
