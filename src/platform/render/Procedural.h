// Procedural.h — the deterministic randomness and colour arithmetic the looks are made of: the
// same seed gives the same craters, bands and stars on every machine and in every frame.
#pragma once

#include <cmath>    // Required for: std::floor()
#include <cstdint>  // Required for: uint32_t, int32_t

#include "platform/core/Math.h"

namespace mv {

inline uint32_t hash32(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}

/// A value in 0..1 for a point of an integer lattice and a seed.
inline float hashUnit(int32_t a, int32_t b, int32_t seed) {
  return static_cast<float>(hash32(static_cast<uint32_t>(a) * 73856093U ^ static_cast<uint32_t>(b) * 19349663U ^
                                   static_cast<uint32_t>(seed) * 83492791U) &
                            0xffffff) /
         16777215.0f;
}

/// Smooth value noise in 0..1.
inline float noise(float x, float y, int32_t seed) {
  const float fx = std::floor(x), fy = std::floor(y);
  const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
  float tx = x - fx, ty = y - fy;
  tx = tx * tx * (3 - 2 * tx);
  ty = ty * ty * (3 - 2 * ty);
  const float a = hashUnit(ix, iy, seed), b = hashUnit(ix + 1, iy, seed);
  const float c = hashUnit(ix, iy + 1, seed), d = hashUnit(ix + 1, iy + 1, seed);
  return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

inline Color mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

inline Color shade(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

}  // namespace mv
