// Component.h — the base of every behaviour attached to a GameObject.
// Override only the hooks you need: the world keeps one list per hook and a component sits
// only in the lists of the hooks its type overrides (found at registration).
#pragma once

#include <string_view>  // Required for: std::string_view

#include "platform/core/GameObject.h"

namespace mv {

class World;
class Routine;
struct TypeInfo;

class Component {
 public:
  virtual ~Component() = default;

  /// Once, right after the object (and the rest of its scene or template copy) exists.
  virtual void awake() {}
  /// Once, before the first update(), at the start of the next update phase.
  virtual void start() {}
  /// Every frame while the object is active.
  virtual void update() {}
  /// Every fixed physics step while the object is active.
  virtual void fixedUpdate() {}
  /// A trigger contact began between this object and `other`.
  virtual void onTriggerEnter(GameObject& other) { (void)other; }
  /// A solid contact began between this object and `other`.
  virtual void onCollisionEnter(GameObject& other) { (void)other; }
  /// The object is being destroyed (pending destroys, scene unload).
  virtual void onDestroy() {}
  /// For engine components: the fields are set, before any awake() of the copy or scene.
  virtual void onBuilt() {}

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const { return owner_->transform(); }
  World& world() const { return owner_->world(); }
  const TypeInfo& type() const { return *type_; }
  bool started() const { return started_; }

  // Conveniences over the world, in the vocabulary the game is written in.
  /// First live object with this name, or nullptr.
  GameObject* find(std::string_view name) const;
  /// The first T on the first live object named `object` ("the T component of the scene
  /// object named ..."), or nullptr.
  template <class T>
  T* componentOf(std::string_view object) const {
    GameObject* o = find(object);
    return o ? o->getComponent<T>() : nullptr;
  }
  /// Calls operation `op` of this component after `delay` seconds of game time.
  void invoke(std::string_view op, float delay);
  /// Calls `op` after `delay`, then every `period` seconds, on a fixed schedule.
  void invokeRepeating(std::string_view op, float delay, float period);
  /// Cancels this component's pending invokes.
  void cancelInvoke();
  /// Runs a routine owned by this component until its first wait.
  void startRoutine(Routine routine);
  /// Appends a line to the debug log.
  void log(std::string_view line) const;

 private:
  friend class World;
  friend class Scheduler;
  GameObject* owner_ = nullptr;
  const TypeInfo* type_ = nullptr;
  bool started_ = false;
  bool inStartQueue_ = false;
  uint32_t invokeEpoch_ = 0;
};

}  // namespace mv
