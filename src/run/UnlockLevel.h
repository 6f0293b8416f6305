// UnlockLevel.h — the finish line of a level: shows the finish panel, pays the reward and
// unlocks the next level under the key of its scene name.
#pragma once

#include <string>

#include "platform/Platform.h"

namespace mv {

class MoneyUI;
class UIManager;

class UnlockLevel final : public Component {
 public:
  std::string SceneToLoad;         ///< the next level's scene, also its unlock key
  Ref<GameObject> LevelFinishPanel;

  void start() override;
  void onTriggerEnter(GameObject& other) override;

  void NextLevelButton() { world().loadScene(SceneToLoad); }

  static void describe(TypeBuilder<UnlockLevel>& t);

 private:
  /// The finish reward: 15 Monde and the unlock the first time, 5 Monde every time.
  void LoadLevel();

  Ref<MoneyUI> moneyUI;
  Ref<UIManager> uiManager;
};

}  // namespace mv
