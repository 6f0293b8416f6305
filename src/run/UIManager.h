// UIManager.h — the run screens: pause, resume, restart, and the panels that the hazards show.
// Lives on the object "UIManager".
#pragma once

#include "catalog/Link.h"
#include "platform/Platform.h"

namespace mv {

class CameraFollow;

class UIManager final : public Component {
 public:
  Ref<GameObject> RetryPanel;   ///< the game-over panel
  Ref<GameObject> PausePanel;   ///< the pause panel
  Ref<GameObject> Pause;        ///< the pause button; on start the object "PauseButton"
  Ref<GameObject> shootButton;  ///< the fire button; on start the object "ShootButton"

  void start() override;

  void PauseButton();
  void FortsetzenButton();
  void RestartButton() { world().loadScene("EndlessSpace"); }
  void RestartWinterButton() { world().loadScene("EndlessSpaceWinter"); }

  static void describe(TypeBuilder<UIManager>& t);

 private:
  Link<"UnlockLevel"> unlockLevel;  // never set, never used
  Ref<CameraFollow> cameraFollow;
};

/// Shows or hides the object behind `ref`; an empty reference is skipped with one warning.
void setShown(const Ref<GameObject>& ref, bool shown,
              std::source_location where = std::source_location::current());

}  // namespace mv
