// Collider2D.h — circle and box colliders. A collider joins the body of the nearest
// Rigidbody2D on its object or above it; without one it stands as a static body of its own.
// Category and mask bits decide which colliders meet (a shot must not hit its own planet).
#pragma once

#include "platform/core/Registry.h"
#include "platform/physics/PhysicsWorld.h"

namespace mv {

class Collider2D : public Component {
 public:
  bool isTrigger = false;     ///< reports contacts, never pushes
  Vec2 offset{};              ///< centre relative to the object, world units
  int32_t category = 1;       ///< bits this collider is
  int32_t mask = 0xFFFF;      ///< bits it meets
  float density = 1.0f;       ///< mass per square unit
  float friction = 0.2f;
  float bounciness = 0.0f;

  void onBuilt() override { attach(); }
  void awake() override { attach(); }

 protected:
  virtual ShapeDef shape() const = 0;
  template <class T>
  static void describeCommon(TypeBuilder<T>& t) {
    t.field("isTrigger", &T::isTrigger)
        .field("offset", &T::offset)
        .field("category", &T::category)
        .field("mask", &T::mask)
        .field("density", &T::density)
        .field("friction", &T::friction)
        .field("bounciness", &T::bounciness);
  }

 private:
  void attach();
  bool attached_ = false;
};

class CircleCollider2D final : public Collider2D {
 public:
  float radius = 0.5f;  ///< world units
  static void describe(TypeBuilder<CircleCollider2D>& t) {
    describeCommon(t);
    t.field("radius", &CircleCollider2D::radius);
  }

 protected:
  ShapeDef shape() const override;
};

class BoxCollider2D final : public Collider2D {
 public:
  Vec2 size{1.0f, 1.0f};  ///< full width and height, world units
  static void describe(TypeBuilder<BoxCollider2D>& t) {
    describeCommon(t);
    t.field("size", &BoxCollider2D::size);
  }

 protected:
  ShapeDef shape() const override;
};

}  // namespace mv
