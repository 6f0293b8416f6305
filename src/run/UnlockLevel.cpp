// UnlockLevel.cpp
#include "run/UnlockLevel.h"

#include "inventory/MoneyUI.h"
#include "run/UIManager.h"

namespace mv {

// Runs the finish of a level. The start finds the run screens and the wallet by name and hides the
// finish panel; the player's entry into the trigger shows it, hides the fire button and pays out.
void UnlockLevel::start() {
  uiManager.reset(componentOf<UIManager>("UIManager"));  // by name: the run screens
  moneyUI.reset(componentOf<MoneyUI>("MoneyUI"));  // by name: each scene's wallet
  setShown(LevelFinishPanel, false);
}

void UnlockLevel::onTriggerEnter(GameObject& other) {
  if (other.tag() != "Spieler") return;
  setShown(LevelFinishPanel, true);
  if (UIManager* ui = uiManager.use()) setShown(ui->shootButton, false);
  LoadLevel();
}

void UnlockLevel::LoadLevel() {
  MoneyUI* m = moneyUI.use();
  // A first finish goes on to the line below as well, so it pays 15 + 5 = 20 Monde and a later one
  // 5.
  if (Profile::unlockLevel(world().store(), SceneToLoad))  // the first finish pays a bonus
    if (m) m->addMonde(15);
  if (m) m->addMonde(5);
}

void UnlockLevel::describe(TypeBuilder<UnlockLevel>& t) {
  t.field("SceneToLoad", &UnlockLevel::SceneToLoad)
      .field("LevelFinishPanel", &UnlockLevel::LevelFinishPanel)
      .state("moneyUI", &UnlockLevel::moneyUI)
      .state("uiManager", &UnlockLevel::uiManager)
      .op("NextLevelButton", &UnlockLevel::NextLevelButton)
      .op("LoadLevel", &UnlockLevel::LoadLevel);
}

}  // namespace mv
