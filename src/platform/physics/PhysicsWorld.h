// PhysicsWorld.h — the rigid-body world of the track: bodies, their shapes, contact begins and
// the spatial activation that keeps an endless, ever-growing track as cheap as a short one.
// Built on Box2D, which stays behind the pimpl: nothing here names a b2* type. What the world
// asks of it each frame is core/Bodies.h.
//
// Bodies far from the focus (the camera) are parked: their Box2D body is dropped while their
// state is kept, and they come back unchanged when the focus nears. Handles stay valid across.
#pragma once

#include <cstddef>  // Required for: std::size_t
#include <cstdint>  // Required for: uint16_t, uint32_t, uint64_t
#include <memory>   // Required for: std::unique_ptr
#include <vector>   // Required for: std::vector

#include "platform/core/Bodies.h"
#include "platform/core/Math.h"

namespace mv {

enum class BodyType : uint8_t { Static, Kinematic, Dynamic };

struct BodyDef {
  BodyType type = BodyType::Dynamic;
  Vec2 position;                 ///< body origin, world units
  float angle = 0.0f;            ///< radians, counter-clockwise
  Vec2 velocity;                 ///< of the centre of mass, world units per second
  float angularVelocity = 0.0f;  ///< radians per second
  float gravityScale = 1.0f;     ///< factor on the world's gravity
  float linearDamping = 0.0f;    ///< per second, >= 0
  float angularDamping = 0.0f;   ///< per second, >= 0
  bool fixedRotation = false;    ///< never turns
  bool bullet = false;           ///< continuous collision against moving bodies too (costly)
  bool allowSleep = true;        ///< may fall asleep when at rest (a sleeping body meets no new trigger); false: also never parked
  uint64_t userData = 0;         ///< handed back with the body's motion
};

struct ShapeDef {
  enum class Kind : uint8_t { Circle, Box };
  Kind kind = Kind::Circle;
  Vec2 offset;                   ///< centre relative to the body origin, world units
  float radius = 0.5f;           ///< circle radius, world units
  Vec2 size{1.0f, 1.0f};         ///< full width and height of a box, world units
  bool isTrigger = false;        ///< reports contact begins but never pushes
  uint16_t category = 0x0001;    ///< the collision layers this shape is on
  uint16_t mask = 0xFFFF;        ///< the layers it meets; both shapes must accept each other
  float density = 1.0f;          ///< mass per square world unit, >= 0
  float friction = 0.2f;         ///< >= 0
  float restitution = 0.0f;      ///< bounciness, >= 0
  uint64_t userData = 0;         ///< handed back in contact begins
};

/// A body inside the simulation as it could be made again: its def (pose and motion as they
/// are now, world units), whether it is awake, and its shapes (world units).
struct BodyState {
  BodyDef def;
  bool awake = true;
  std::vector<ShapeDef> shapes;
};

class PhysicsWorld final : public Bodies {
 public:
  /// gravity in world units/s². unitsPerMeter (0.001–1000): world units per Box2D metre. Box2D
  /// caps travel at 2 m per step (100 m/s at 50 steps/s) and tunes its tolerances for 0.1–10 m
  /// objects, so pick it to fit both.
  explicit PhysicsWorld(Vec2 gravity = {0.0f, 0.0f}, float unitsPerMeter = 1.0f);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;
  PhysicsWorld(PhysicsWorld&&) = delete;
  PhysicsWorld& operator=(PhysicsWorld&&) = delete;

  /// New body without shapes; kNoBody if def holds a non-finite or negative-damping value.
  BodyId createBody(const BodyDef& def);
  /// Removes the body wherever it is (active, parked or disabled); unknown ids are ignored.
  void destroyBody(BodyId id) override;
  /// True while id names a living body.
  bool valid(BodyId id) const;
  /// Attaches a shape; false (nothing added) for an unknown body or a degenerate shape.
  bool addShape(BodyId id, const ShapeDef& shape);

  /// Moves the body directly (a teleport, world units / radians) and wakes it.
  void setTransform(BodyId id, Vec2 position, float angle) override;
  /// Body origin, world units ({0,0} for an unknown id).
  Vec2 position(BodyId id) const;
  /// Radians (0 for an unknown id).
  float angle(BodyId id) const;
  /// Velocity of the centre of mass, world units per second.
  Vec2 velocity(BodyId id) const;
  /// Sets the velocity, world units per second; ignored for static bodies.
  void setVelocity(BodyId id, Vec2 velocity);
  /// Radians per second.
  float angularVelocity(BodyId id) const;
  /// Sets the spin, radians per second; ignored for static bodies.
  void setAngularVelocity(BodyId id, float omega);
  /// Mass in density × square world units; 0 for static/kinematic, 1 for a shapeless dynamic one.
  float mass(BodyId id) const;
  /// The BodyDef's userData (0 for an unknown id).
  uint64_t userData(BodyId id) const;
  /// Static for an unknown id.
  BodyType type(BodyId id) const;
  /// True while the body is simulated: enabled and not parked.
  bool isActive(BodyId id) const;
  /// False after setEnabled(false) (and for an unknown id).
  bool isEnabled(BodyId id) const;

  /// Force in world units·mass/s² at the centre of mass, for the next step only (dynamic only).
  void addForce(BodyId id, Vec2 force);
  /// Instant change of momentum, world units·mass/s (dynamic only; also applies while parked).
  void addImpulse(BodyId id, Vec2 impulse);
  /// Torque for the next step only, mass·world units²/s² (dynamic only).
  void addTorque(BodyId id, float torque);
  /// Changes the kind of body; turning static stops it.
  void setType(BodyId id, BodyType type);
  /// Factor on the world's gravity for this body.
  void setGravityScale(BodyId id, float scale);
  /// A disabled body neither moves nor touches anything, but keeps its state.
  void setEnabled(BodyId id, bool enabled) override;

  /// Advances by dt seconds (8 velocity, 3 position iterations); dt must be > 0.
  void step(float dt) override;
  /// Contact begins of the last step, in the order Box2D found them.
  const std::vector<ContactBegin>& contactBegins() const override;
  /// Non-static, active bodies that were awake after the last step, with their new pose.
  const std::vector<BodyMotion>& moved() const override;
  /// Bodies parked or brought back since the caller last cleared this list, in order; the
  /// engine lets the objects of parked bodies sleep (no per-frame hooks) until they return.
  std::vector<ParkEvent>& parkEvents() override;

  /// Keeps every body within radius (world units) of focus simulated and parks those beyond
  /// about 1.5 radii (between the two they stay as they are). Call it every frame with the
  /// camera's position; until the first call every body is active.
  void setFocus(Vec2 focus, float radius) override;
  /// Living bodies, parked and disabled ones included.
  std::size_t bodyCount() const;
  /// Bodies currently inside the Box2D world.
  std::size_t activeBodyCount() const;
  /// Every body inside the Box2D world now, for measurements that step the same world without
  /// the game around it.
  std::vector<BodyState> activeBodies() const;
  /// Box2D's own account of its steps so far, in milliseconds: what b2World::Step took by its
  /// profiling timer, summed (0 while the timer is left out: setBox2dTimer below).
  double box2dStepMilliseconds() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

/// Lets Box2D's own step profiling read the clock again, for the whole process, as Debian's
/// library does (the native game leaves it out: PhysicsWorld.cpp, its end). For benchmarks
/// that compare with Box2D as it ships; nothing where the game keeps Box2D's own timer.
void setBox2dTimer(bool on);

}  // namespace mv
