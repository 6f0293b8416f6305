// SceneLoad.cpp
#include "run/SceneLoad.h"

#include "inventory/SaveKeys.h"

namespace mv {

// Opens the first level in the save before asking about this button's own level, so the first
// level's button is enabled even on a fresh save.
void LevelSelector::start() {
  SaveStore& s = world().store();
  Profile::openLevel(s, keys::Level1);
  const bool unlocked = Profile::levelUnlocked(s, SceneToLoad);
  if (Button* b = gameObject().getComponent<Button>()) {
    b->interactable = unlocked;
  } else {
    world().log().warnOnce("LevelSelector.button." + gameObject().name(),
                           "LevelSelector on \"" + gameObject().name() + "\" has no button to enable");
  }
}

}  // namespace mv
