// Bodies.h — what the world asks of the rigid bodies that move its objects: the world decides
// when they step, takes their motion into the transforms, hands their contact begins to the
// components, and lets the objects of parked bodies sleep. The bodies themselves live in
// physics/ (PhysicsWorld), above the core: the physics registers its maker with the registry
// (Registry::setBodies) beside its component types, and each world makes its own from it.
#pragma once

#include <cstddef>     // Required for: std::size_t
#include <cstdint>     // Required for: uint32_t, uint64_t
#include <functional>  // Required for: std::function
#include <memory>      // Required for: std::unique_ptr
#include <vector>      // Required for: std::vector

#include "platform/core/Math.h"

namespace mv {

/// Opaque body handle (slot index + generation): a handle kept past its body's end is detected.
using BodyId = uint32_t;
inline constexpr BodyId kNoBody = 0;  ///< never names a body

/// Two shapes that started touching during the last step (their userData values).
struct ContactBegin {
  uint64_t a = 0;
  uint64_t b = 0;
  bool trigger = false;  ///< at least one of the two is a trigger
};

/// Where a body ended up after the last step.
struct BodyMotion {
  BodyId id = kNoBody;   ///< kNoBody if the body was destroyed since the step
  uint64_t userData = 0;
  Vec2 position;         ///< body origin, world units
  float angle = 0.0f;    ///< radians
};

/// A body left the simulation for the parking grid (parked) or came back (!parked).
struct ParkEvent {
  uint64_t userData = 0;
  bool parked = false;
};

class Bodies {
 public:
  virtual ~Bodies() = default;

  /// Removes the body wherever it is (active, parked or disabled); unknown ids are ignored.
  virtual void destroyBody(BodyId id) = 0;
  /// Moves the body directly (a teleport, world units / radians) and wakes it.
  virtual void setTransform(BodyId id, Vec2 position, float angle) = 0;
  /// A disabled body neither moves nor touches anything, but keeps its state.
  virtual void setEnabled(BodyId id, bool enabled) = 0;

  /// Advances by dt seconds; dt must be > 0.
  virtual void step(float dt) = 0;
  /// Contact begins of the last step, in the order they were found.
  virtual const std::vector<ContactBegin>& contactBegins() const = 0;
  /// Non-static, active bodies that were awake after the last step, with their new pose.
  virtual const std::vector<BodyMotion>& moved() const = 0;
  /// Bodies parked or brought back since the caller last cleared this list, in order; the
  /// world lets the objects of parked bodies sleep (no per-frame hooks) until they return.
  virtual std::vector<ParkEvent>& parkEvents() = 0;
  /// Keeps every body within radius (world units) of focus simulated and parks those far
  /// beyond. Called every fixed step with the camera's position; until the first call every
  /// body is active.
  virtual void setFocus(Vec2 focus, float radius) = 0;

  /// Calls f(userData, position, angle) for every body in moved() that still exists.
  /// f may destroy bodies; those not yet visited are skipped.
  template <class F>
  void forEachMoved(F&& f) const {
    const std::vector<BodyMotion>& list = moved();
    for (std::size_t i = 0; i < list.size(); ++i) {
      const BodyMotion m = list[i];
      if (m.id != kNoBody) f(m.userData, m.position, m.angle);
    }
  }
};

/// Makes a world's bodies: gravity in world units/s², world units per physics metre.
using MakeBodies = std::function<std::unique_ptr<Bodies>(Vec2 gravity, float unitsPerMeter)>;

}  // namespace mv
