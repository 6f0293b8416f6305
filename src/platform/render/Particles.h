// Particles.h — the motes of the effects: sparks, chunks of what broke, flashes, shock rings,
// glints and confetti, each flying, slowing and fading on its own by real time. A fixed pool,
// reserved once: a burst allocates nothing. They live either in the world (units, through the
// camera) or on the screen (the reference canvas, over the HUD). Nothing of it is game state.
#pragma once

#include <cstddef>  // Required for: std::size_t
#include <cstdint>  // Required for: uint8_t, uint32_t
#include <vector>   // Required for: std::vector

#include "platform/core/Math.h"
#include "platform/render/Canvas.h"

namespace mv {

enum class Mote : uint8_t {
  Spark,     ///< a hot dot that shrinks as it dies
  Chunk,     ///< a piece of what broke: a rounded lump with a darker rim
  Glow,      ///< a soft light that swells from `size` to `endSize`
  Ring,      ///< a shock ring that widens from `size` to `endSize`
  Glint,     ///< a four-pointed twinkle
  Confetti,  ///< a small flipping flake that falls
};

/// Where a mote lives: the world (units, through the camera) or the screen (reference units).
enum class Space : uint8_t { World, Screen };

struct Particle {
  Vec2 pos{}, vel{};     ///< units and units per second of its space
  float age = 0.0f;      ///< real seconds since it was born
  float life = 1.0f;     ///< real seconds it lives
  float size = 0.1f;     ///< radius at birth
  float endSize = 0.0f;  ///< radius at death for glows and rings (others shrink on their own)
  float drag = 0.0f;     ///< per second: the share of its speed it loses
  float fall = 0.0f;     ///< downward pull, units per second squared
  Rgba color{};
  Mote mote = Mote::Spark;
  Space space = Space::World;
};

/// How a space maps onto the target: pixel = (ox + x·scale, oy − y·scale).
struct SpaceMap {
  float ox = 0.0f, oy = 0.0f, scale = 1.0f;
};

class Particles {
 public:
  static constexpr std::size_t kMax = 1024;

  Particles() { live_.reserve(kMax); }
  /// A new mote; when the pool is full the oldest one makes room.
  void add(const Particle& p);
  /// Ages and moves every mote by `dt` real seconds; the dead go.
  void advance(float dt);
  /// Draws the motes of `space`.
  void draw(Canvas& c, Space space, const SpaceMap& map) const;
  void clear() { live_.clear(); }
  std::size_t live() const { return live_.size(); }
  bool empty() const { return live_.empty(); }

  /// A fixed-seed source for the effects' scatter (never the world's random source: the track
  /// must come out the same with effects or without).
  float random();
  float random(float lo, float hi) { return lo + (hi - lo) * random(); }
  /// A unit vector in a random direction.
  Vec2 direction();

 private:
  std::vector<Particle> live_;
  uint32_t rng_ = 0x9e3779b9u;
};

/// The colour lightened towards white by `t` (0..1), alpha kept.
Rgba lighter(Rgba c, float t);
/// The colour darkened towards black by `t` (0..1), alpha kept.
Rgba darker(Rgba c, float t);
Rgba withAlpha(Rgba c, float alpha);

}  // namespace mv
