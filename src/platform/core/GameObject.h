// GameObject.h — an object of a scene: name, tag, active flag, transform, children, components.
// Objects are made and destroyed only through the World, which keeps the lookup indices.
#pragma once


#include <cstdint>  // Required for: uint64_t
#include <memory>   // Required for: std::unique_ptr
#include <string>   // Required for: std::string
#include <type_traits>  // Required for: std::is_final_v
#include <typeinfo>     // Required for: typeid
#include <vector>   // Required for: std::vector

#include "platform/core/Math.h"
#include "platform/core/ObjectTable.h"

namespace mv {

class Component;
class World;
struct TypeInfo;

/// Position and rotation of an object, relative to its parent (world space for roots).
class Transform {
 public:
  /// World position.
  Vec3 position() const;
  /// Moves the object (and any body it or its children carry) to a world position.
  void setPosition(Vec3 p);
  /// Position relative to the parent.
  Vec3 localPosition() const { return local_; }
  void setLocalPosition(Vec3 p);
  /// World rotation about z, in degrees, counter-clockwise.
  float rotation() const;
  void setRotation(float degrees);
  /// The object's own up direction in the world (unit length).
  Vec2 up() const;
  /// Moves the object by `delta` given in its own axes (rotation applied), not through physics.
  void translateSelf(Vec3 delta);

 private:
  friend class GameObject;
  friend class World;
  GameObject* owner_ = nullptr;
  Vec3 local_{};
  float localRotation_ = 0.0f;
};

class GameObject {
 public:
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject();

  const std::string& name() const { return name_; }
  void setName(std::string name);
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag);
  /// Whether the object itself is marked active.
  bool activeSelf() const { return activeSelf_; }
  /// Whether it and all its parents are active (only then do its components run).
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  GameObject* parent() const { return parent_; }
  const std::vector<GameObject*>& children() const { return children_; }
  /// The first direct child with this name, or nullptr.
  GameObject* findChild(std::string_view name) const;
  /// Re-parents, keeping the world position.
  void setParent(GameObject* parent);

  /// The dynamic type of a component (Component is only declared here).
  static const std::type_info& typeOf(const Component& c);
  /// The first component of type T (or derived from it), or nullptr.
  template <class T>
  T* getComponent() const {
    // Nearly every ask names the exact type, which a type comparison settles without the
    // walk of a dynamic_cast; a base type (or a subclass present) falls back to it.
    for (auto& c : components_)
      if (typeOf(*c) == typeid(T)) return static_cast<T*>(c.get());
    if constexpr (!std::is_final_v<T>) {
      for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
  }
  /// The first component of exactly this registered type, or nullptr.
  Component* getComponent(const TypeInfo* type) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  World& world() const { return *world_; }
  ObjectId id() const { return id_; }
  /// Creation order among all objects ever made by this world.
  uint64_t sequence() const { return seq_; }
  /// True from the destroy() call on.
  bool destroyed() const { return destroyed_; }
  bool persistent() const { return persistent_; }
  /// True while its body is parked far from the camera: its per-frame hooks do not run.
  bool sleeping() const { return sleeping_; }

 private:
  friend class World;
  friend class Transform;
  GameObject(World& world, std::string name, uint64_t seq);
  void refreshActiveInHierarchy(bool parentActive);

  World* world_;
  bool movedNoted_ = false;  // in the world's list of moved objects
  std::string name_;
  std::string tag_ = "Untagged";
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroyed_ = false;
  bool persistent_ = false;
  bool sleeping_ = false;
  uint64_t seq_;
  ObjectId id_{};
  uint32_t body_ = 0;  // physics body owned by this object, 0 if none
  Transform transform_;
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace mv
