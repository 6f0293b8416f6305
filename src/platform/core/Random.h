// Random.h — the engine's seedable random source.
// Own generator and own range reduction, so a seed gives the same track on every compiler
// and standard library (std::uniform_int_distribution is not portable across them).
#pragma once

#include <cstdint>  // Required for: uint64_t

namespace mv {

class Random {
 public:
  explicit Random(uint64_t seed = 0x6d6f7276616c6f6eULL) { reseed(seed); }

  /// Restarts the sequence from `seed`.
  void reseed(uint64_t seed);
  /// Next raw 64-bit value (xoshiro256**).
  uint64_t next();
  /// Uniform integer in [minInclusive, maxExclusive); returns minInclusive if the range is empty.
  int32_t range(int32_t minInclusive, int32_t maxExclusive);
  /// Uniform float in [0, 1).
  float unit();

 private:
  uint64_t s_[4]{};
};

}  // namespace mv
