// Rigidbody2D.h — a 2D body in the physics world, for the object that carries it.
// The body follows the object's transform when the transform is set directly, and the
// transform follows the body after every physics step.
#pragma once

#include "platform/core/Registry.h"
#include "platform/physics/PhysicsWorld.h"

namespace mv {

enum class ForceMode { Force, Impulse };

class Rigidbody2D final : public Component {
 public:
  float linearDrag = 0.0f;                ///< per second
  float angularDrag = 0.05f;              ///< per second
  bool fixedRotation = false;             ///< never turns
  bool continuous = false;                ///< continuous collision (fast small bodies)
  bool neverSleep = false;                ///< stays awake at rest, so it meets what appears on it

  /// Dynamic, Kinematic or Static.
  BodyType bodyType() const { return type_; }
  void setBodyType(BodyType t);
  /// Factor on the world's gravity.
  float gravityScale() const { return gravity_; }
  void setGravityScale(float g);
  /// Velocity of the body, world units per second.
  Vec2 velocity() const;
  void setVelocity(Vec2 v);
  /// Angular velocity, degrees per second.
  float angularVelocity() const;
  void setAngularVelocity(float degPerSecond);
  /// Force for the next physics step (Force), or an instant change of momentum (Impulse).
  void addForce(Vec2 force, ForceMode mode = ForceMode::Force);
  /// Torque for the next physics step.
  void addTorque(float torque);
  /// Mass from the colliders' densities.
  float mass() const;
  /// The body's handle (created on demand).
  BodyId ensureBody();
  BodyId body() const { return body_; }

  void onBuilt() override { ensureBody(); }
  void awake() override { ensureBody(); }

  static void describe(TypeBuilder<Rigidbody2D>& t);

 private:
  BodyId body_ = 0;
  BodyType type_ = BodyType::Dynamic;
  float gravity_ = 1.0f;
  Vec2 startVelocity_{};       // a velocity set before the body exists (from the scene)
  float startAngular_ = 0.0f;  // likewise, radians per second
};

template <>
struct FieldTraits<BodyType> {
  static std::string check(const Value& j, ValueContext&);
  static void assign(BodyType& f, const Value& j, ValueContext&);
  static std::string print(BodyType t);
};

}  // namespace mv
