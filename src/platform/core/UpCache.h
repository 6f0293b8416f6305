// UpCache.h — a transform's up direction kept with the rotation it was worked out for, for a
// component that asks every frame about an object that seldom turns: the same vector as
// Transform::up(), without its sine and cosine while the rotation stays.
#pragma once

#include <bit>      // Required for: std::bit_cast
#include <cstdint>  // Required for: uint32_t

#include "platform/core/GameObject.h"

namespace mv {

class UpCache {
 public:
  Vec2 of(const Transform& t) {
    const uint32_t bits = std::bit_cast<uint32_t>(t.rotation());
    if (!known_ || bits != rotation_) {
      up_ = t.up();
      rotation_ = bits;  // by its bits: -0 and 0, and every NaN, are told apart
      known_ = true;
    }
    return up_;
  }

 private:
  Vec2 up_{};
  uint32_t rotation_ = 0;
  bool known_ = false;
};

}  // namespace mv
