// UnlockLevel.cpp
#include "run/UnlockLevel.h"

#include "inventory/MoneyUI.h"
#include "run/UIManager.h"

namespace mv {

void UnlockLevel::start() {
  uiManager.reset(componentOf<UIManager>("UIManager"));
  moneyUI.reset(componentOf<MoneyUI>("MoneyUI"));
  setShown(LevelFinishPanel, false);
}

void UnlockLevel::onTriggerEnter(GameObject& other) {
  if (other.tag() != "Spieler") return;
  setShown(LevelFinishPanel, true);
  if (UIManager* ui = uiManager.use()) setShown(ui->shootButton, false);
  LoadLevel();
}

void UnlockLevel::LoadLevel() {
  SaveStore& s = world().store();
  MoneyUI* m = moneyUI.use();
  if (s.read(SceneToLoad, 0) == 0) {
    s.write(SceneToLoad, 1);
    if (m) m->addMonde(15);
  }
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
