// SceneMusic.cpp
#include "platform/audio/SceneMusic.h"

#include "platform/core/World.h"

namespace mv {

// The first lookup serves only to get the type that objectsOfType needs; destroyed or inactive
// carriers are passed over, so another object's Music may be returned.
const Music* sceneMusic(const World& world) {
  const Music* first = world.findObjectOfType<Music>();
  if (!first) return nullptr;
  for (const GameObject* o : world.objectsOfType(&first->type())) {
    if (o->destroyed() || !o->activeInHierarchy()) continue;
    if (const Music* m = o->getComponent<Music>()) return m;
  }
  return nullptr;
}

}  // namespace mv
