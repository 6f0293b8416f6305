// Navigation.cpp
#include "platform/ui/Navigation.h"

#include "platform/core/World.h"
#include "platform/ui/Button.h"

namespace mv {

GameObject* backButton(World& world) {
  const ObjectList& marked = world.objectsOfType(world.registry().find<BackKey>());
  // Searched from the end, so the marked button nearest the end of the list wins; destroyed,
  // hidden or non-interactable ones are passed over.
  for (auto it = marked.rbegin(); it != marked.rend(); ++it) {
    GameObject* o = *it;
    if (o->destroyed() || !o->activeInHierarchy()) continue;
    const Button* b = o->getComponent<Button>();
    if (b && b->interactable) return o;
  }
  return nullptr;
}

bool goBack(World& world) {
  GameObject* o = backButton(world);
  if (!o) return false;
  // backButton() returns only objects with a Button, so this pointer needs no check.
  o->getComponent<Button>()->press();
  return true;
}

}  // namespace mv
