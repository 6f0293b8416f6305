// UIManager.cpp
#include "run/UIManager.h"

#include "run/CameraFollow.h"

namespace mv {

// Switches the run screen between flying and paused. A start hides both panels and shows the pause
// and fire buttons; PauseButton and FortsetzenButton then mirror each other, setting the pause
// panel, both buttons, the camera's flag and the time scale together. A state added to one needs
// its counterpart in the other.
void setShown(const Ref<GameObject>& ref, bool shown, std::source_location where) {
  if (GameObject* o = ref.use(where)) o->setActive(shown);
}

void UIManager::start() {
  setShown(RetryPanel, false);
  setShown(PausePanel, false);
  cameraFollow.reset(componentOf<CameraFollow>("Camera"));  // by name: the run's camera
  // The lookups replace whatever these two fields held, so they must come before the buttons are
  // shown.
  Pause.reset(find("PauseButton"));  // by name: the run's pause button
  shootButton.reset(find("ShootButton"));  // by name: the run's fire button
  setShown(Pause, true);
  setShown(shootButton, true);
}

void UIManager::PauseButton() {
  setShown(PausePanel, true);
  setShown(Pause, false);
  setShown(shootButton, false);
  if (CameraFollow* c = cameraFollow.use()) c->PlayerAktiv = false;
  world().time().setTimeScale(0.0f);
}

void UIManager::FortsetzenButton() {
  setShown(PausePanel, false);
  setShown(Pause, true);
  setShown(shootButton, true);
  if (CameraFollow* c = cameraFollow.use()) c->PlayerAktiv = true;
  // Puts back 1, not the scale in force before the pause.
  world().time().setTimeScale(1.0f);
}

void UIManager::describe(TypeBuilder<UIManager>& t) {
  t.field("RetryPanel", &UIManager::RetryPanel)
      .field("PausePanel", &UIManager::PausePanel)
      .field("Pause", &UIManager::Pause)
      .field("shootButton", &UIManager::shootButton)
      .state("unlockLevel", &UIManager::unlockLevel)
      .state("cameraFollow", &UIManager::cameraFollow)
      .op("PauseButton", &UIManager::PauseButton)
      .op("FortsetzenButton", &UIManager::FortsetzenButton)
      .op("RestartButton", &UIManager::RestartButton)
      .op("RestartWinterButton", &UIManager::RestartWinterButton);
}

}  // namespace mv
