// GameObject.cpp — objects, their transforms and the small conveniences of Component.
#include "platform/core/GameObject.h"

#include <cmath>  // Required for: std::sin(), std::cos()

#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace mv {

namespace {

/// cos and sin of an angle in degrees; exact for quarter turns, where float radians are not
/// (a planet turned by -90 degrees must fly exactly along x, not 1e-7 off it).
void cosSin(float degrees, float& c, float& s) {
  // Counts quarter turns. A whole number of them is looked up in the tables instead of going
  // through radians.
  const float q = degrees / 90.0f;
  // The size limit keeps the cast to int within range; larger angles, infinities and NaN fall
  // through to std::cos and std::sin.
  if (q == std::floor(q) && std::fabs(q) < 1e6f) {
    static constexpr float kCos[4] = {1, 0, -1, 0}, kSin[4] = {0, 1, 0, -1};
    // % keeps the sign in C++, so 4 is added before the second %. For -90 degrees q is -1, i is 3,
    // and the result is c = 0, s = -1.
    const int i = ((static_cast<int>(q) % 4) + 4) % 4;
    c = kCos[i];
    s = kSin[i];
    return;
  }
  c = std::cos(degrees * kDegToRad);
  s = std::sin(degrees * kDegToRad);
}

// Turns counter-clockwise about z and leaves z as it is: (1, 0) by 90 degrees becomes (0, 1).
Vec3 rotateZ(Vec3 v, float degrees) {
  if (degrees == 0.0f) return v;
  float c, s;
  cosSin(degrees, c, s);
  return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}
}  // namespace

// ---- Transform ------------------------------------------------------------------------------

Vec3 Transform::position() const {
  const GameObject* p = owner_->parent_;
  if (!p) return local_;
  // Recurses up to the root. With a parent at (10, 0) turned by 90 degrees, a local (2, 0) gives
  // (10, 2).
  return p->transform_.position() + rotateZ(local_, p->transform_.rotation());
}

void Transform::setPosition(Vec3 world) {
  const GameObject* p = owner_->parent_;
  if (!p) {
    local_ = world;
  } else {
    // Undoes position() in reverse order: subtract the parent's position, then turn back. World
    // (10, 2) under that same parent gives local (2, 0) again.
    local_ = rotateZ(world - p->transform_.position(), -p->transform_.rotation());
  }
  owner_->world_->onMoved(*owner_);
}

void Transform::setLocalPosition(Vec3 p) {
  local_ = p;
  owner_->world_->onMoved(*owner_);
}

float Transform::rotation() const {
  const GameObject* p = owner_->parent_;
  // Angles are summed without wrapping, so 350 under a parent at 20 reads 370.
  return p ? p->transform_.rotation() + localRotation_ : localRotation_;
}

void Transform::setRotation(float degrees) {
  const GameObject* p = owner_->parent_;
  localRotation_ = p ? degrees - p->transform_.rotation() : degrees;
  owner_->world_->onMoved(*owner_);
}

Vec2 Transform::up() const {
  float c, s;
  cosSin(rotation(), c, s);
  // This is (0, 1) turned by the world rotation: at 90 degrees it is (-1, 0).
  return {-s, c};
}

void Transform::translateSelf(Vec3 delta) {
  if (delta == Vec3{}) return;  // no teleport of the body when there is nothing to move
  setPosition(position() + rotateZ(delta, rotation()));
}

// ---- GameObject -----------------------------------------------------------------------------

const std::type_info& GameObject::typeOf(const Component& c) { return typeid(c); }

GameObject::GameObject(World& world, std::string name, uint64_t seq)
    : world_(&world), name_(std::move(name)), seq_(seq) {
  transform_.owner_ = this;
}

// Defined here, where Component is a complete type, because destroying the unique_ptr list needs
// its destructor.
GameObject::~GameObject() = default;

void GameObject::setName(std::string name) {
  if (name == name_) return;
  // The old name is kept so the world can be told both names; a destroyed object changes its name
  // without that call.
  std::string old = std::move(name_);
  name_ = std::move(name);
  if (!destroyed_) world_->onRenamed(*this, old);
}

void GameObject::setTag(std::string tag) {
  if (tag == tag_) return;
  std::string old = std::move(tag_);
  tag_ = std::move(tag);
  if (!destroyed_) world_->onRetagged(*this, old);
}

void GameObject::setActive(bool active) {
  if (active == activeSelf_) return;
  activeSelf_ = active;
  // Compares the effective state, not the object's own flag: activating a child of an inactive
  // parent changes activeSelf_ but notifies no one.
  const bool before = activeInHierarchy_;
  refreshActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
  if (before != activeInHierarchy_ && !destroyed_) world_->onActiveChanged(*this);
}

// Each child's own flag is left alone, so a child switched off by itself stays off when its parent
// is activated again.
void GameObject::refreshActiveInHierarchy(bool parentActive) {
  activeInHierarchy_ = parentActive && activeSelf_;
  for (GameObject* c : children_) c->refreshActiveInHierarchy(activeInHierarchy_);
}

GameObject* GameObject::findChild(std::string_view name) const {
  // Destroyed children can still be in the list, so they are skipped.
  for (GameObject* c : children_)
    if (!c->destroyed_ && c->name_ == name) return c;
  return nullptr;
}

void GameObject::setParent(GameObject* parent) {
  if (parent == parent_ || parent == this) return;
  // A cycle would make position() and rotation() recurse without end.
  for (GameObject* p = parent; p; p = p->parent_)
    if (p == this) return;  // would make a cycle
  // Both are read before parent_ changes, because they are computed through it. The setters below
  // then convert them for the new parent: a world rotation of 90 under a parent at 30 is stored as
  // 60.
  const Vec3 worldPos = transform_.position();
  const float worldRot = transform_.rotation();
  if (parent_) std::erase(parent_->children_, this);
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  transform_.setPosition(worldPos);
  transform_.setRotation(worldRot);
  const bool before = activeInHierarchy_;
  refreshActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
  if (before != activeInHierarchy_ && !destroyed_) world_->onActiveChanged(*this);
}

Component* GameObject::getComponent(const TypeInfo* type) const {
  // Compares descriptor addresses, so a derived type does not match here, unlike in the template
  // overload.
  for (auto& c : components_)
    if (&c->type() == type) return c.get();
  return nullptr;
}

// ---- Component conveniences -----------------------------------------------------------------

GameObject* Component::find(std::string_view name) const { return world().find(name); }

void Component::invoke(std::string_view op, float delay) { world().invoke(*this, op, delay, 0.0f); }

void Component::invokeRepeating(std::string_view op, float delay, float period) {
  // invoke() passes a period of 0 for a single call, so a zero or negative period is raised to
  // 0.001 seconds to keep repeating.
  world().invoke(*this, op, delay, period > 0.0f ? period : 0.001f);
}

// Nothing is removed from a queue here; raising the counter is what separates earlier invokes from
// those made afterwards.
void Component::cancelInvoke() { ++invokeEpoch_; }

void Component::startRoutine(Routine routine) { world().scheduler().start(std::move(routine), *this); }

void Component::log(std::string_view line) const { owner_->world().log().write(line); }

}  // namespace mv
