// Random.cpp — xoshiro256** seeded through splitmix64, Lemire's unbiased range reduction.
#include "platform/core/Random.h"

namespace mv {

namespace {
uint64_t splitmix(uint64_t& x) {
  uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}
uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void Random::reseed(uint64_t seed) {
  // Each call advances the local seed, and splitmix maps different states to different words, so
  // the four words differ and cannot all be zero, a state next() would never leave.
  for (auto& s : s_) s = splitmix(seed);
}

uint64_t Random::next() {
  const uint64_t result = rotl(s_[1] * 5, 7) * 9;
  const uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = rotl(s_[3], 45);
  return result;
}

int32_t Random::range(int32_t minInclusive, int32_t maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // Widened before subtracting: the full int32_t range spans 4294967295, which overflows 32 bits.
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  // Lemire: multiply-shift with rejection of the biased low zone.
  uint64_t x = next() >> 32;
  uint64_t m = x * span;
  uint64_t low = m & 0xffffffffULL;
  if (low < span) {
    // This is 2^32 mod span, so a span of 10 gives 6, and products whose low half is 0 to 5 are
    // redrawn. The threshold is below span, so the outer test usually saves the division.
    const uint64_t threshold = (0x100000000ULL - span) % span;
    while (low < threshold) {
      x = next() >> 32;
      m = x * span;
      low = m & 0xffffffffULL;
    }
  }
  return static_cast<int32_t>(static_cast<int64_t>(minInclusive) + static_cast<int64_t>(m >> 32));
}

// 24 bits fit a float exactly, so the largest result is 16777215/16777216, still below 1.
float Random::unit() { return static_cast<float>(next() >> 40) * (1.0f / 16777216.0f); }

}  // namespace mv
