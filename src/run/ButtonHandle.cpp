// ButtonHandle.cpp
#include "run/ButtonHandle.h"

#include "inventory/MoneyUI.h"
#include "run/UIManager.h"

namespace mv {

void ButtonHandle::start() {
  moneyUI.reset(componentOf<MoneyUI>("MoneyUI"));  // by name: each scene's wallet
  uiManager.reset(componentOf<UIManager>("UIManager"));  // by name: the run screens
  Inventory.reset(find("Inventory"));  // by name: the persistent "Inventory" carries it
}

void ButtonHandle::MainMenuButton() {
  DestroyInventory = true;
  // Without a live inventory object only the destroy is skipped; the menu still loads.
  if (GameObject* inv = Inventory.use()) world().destroy(*inv);
  world().loadScene("Mainmenu");
}

void ButtonHandle::onTriggerEnter(GameObject& other) {
  // The tag must match exactly, so the invulnerable planet ("GodSpieler") passes through without
  // pay or stop.
  if (other.tag() != "Spieler") return;
  // Wallet and run screens are handled independently: if one is absent, the other still gets its
  // part.
  if (MoneyUI* m = moneyUI.use()) m->addMonde(2);
  if (UIManager* ui = uiManager.use()) {
    setShown(ui->PausePanel, false);
    setShown(ui->Pause, false);
    setShown(ui->shootButton, false);
  }
  // Outside the checks above, so time stops even without a UIManager. At scale 0 Bullet::frozen()
  // holds, which blocks Space as well as the shoot button.
  world().time().setTimeScale(0.0f);
}

void ButtonHandle::describe(TypeBuilder<ButtonHandle>& t) {
  t.field("SceneToLoad", &ButtonHandle::SceneToLoad)
      .field("DestroyInventory", &ButtonHandle::DestroyInventory)
      .field("Inventory", &ButtonHandle::Inventory)
      .state("moneyUI", &ButtonHandle::moneyUI)
      .state("uiManager", &ButtonHandle::uiManager)
      .op("SceneToLoadButton", &ButtonHandle::SceneToLoadButton)
      .op("MainMenuButton", &ButtonHandle::MainMenuButton)
      .op("QuitButton", &ButtonHandle::QuitButton);
}

}  // namespace mv
