// SceneLooks.cpp
#include "platform/render/SceneLooks.h"

#include "platform/core/World.h"

namespace mv {

namespace {

/// The live objects that carry a T, in creation order. A const world cannot hand out its
/// registry, so the type comes from the first such component the world finds.
template <class T>
const ObjectList& carriersOf(const World& world) {
  static const ObjectList none;
  const T* first = world.findObjectOfType<T>();
  return first ? world.objectsOfType(&first->type()) : none;
}

bool shows(const GameObject& o) { return !o.destroyed() && o.activeInHierarchy(); }

}  // namespace

bool sceneSnows(const World& world) {
  for (const GameObject* o : carriersOf<Weather>(world))
    if (shows(*o))
      for (const auto& c : o->components())
        if (const auto* w = dynamic_cast<const Weather*>(c.get()); w && w->kind == WeatherKind::Snow) return true;
  return false;
}

bool sceneHasSteeringPads(const World& world) {
  for (const GameObject* o : carriersOf<SteeringPads>(world))
    if (shows(*o)) return true;
  return false;
}

}  // namespace mv
