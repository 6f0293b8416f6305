// ButtonHandle.h — scene buttons, the return to the main menu, quitting, and the bonus trigger
// (a trigger area that pays 2 Monde and stops the run's clock).
#pragma once

#include <string>

#include "platform/Platform.h"

namespace mv {

class MoneyUI;
class UIManager;

class ButtonHandle final : public Component {
 public:
  std::string SceneToLoad;       ///< the scene SceneToLoadButton loads
  bool DestroyInventory = false; ///< set by MainMenuButton; nothing reads it
  Ref<GameObject> Inventory;     ///< on start the object "Inventory"

  void start() override;
  void onTriggerEnter(GameObject& other) override;

  void SceneToLoadButton() { world().loadScene(SceneToLoad); }
  /// Destroys the persistent inventory object, so the menu's own copy takes over, and loads
  /// the main menu.
  void MainMenuButton();
  void QuitButton() { world().requestQuit(); }

  static void describe(TypeBuilder<ButtonHandle>& t);

 private:
  Ref<MoneyUI> moneyUI;
  Ref<UIManager> uiManager;
};

}  // namespace mv
