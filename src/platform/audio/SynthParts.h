// SynthParts.h — the small pieces every recipe is built of: a fixed-seed noise, a one-pole
// low-pass, an oscillator's phase, a few wave shapes, linear ramps and the note of a sequence
// a moment falls in. Used by the effects' recipes, the flourishes' and the music's voices.
#pragma once

#include <algorithm>  // Required for: std::clamp()
#include <cmath>      // Required for: std::exp(), std::exp2(), std::floor()
#include <cstddef>    // Required for: std::size_t
#include <cstdint>    // Required for: uint32_t

#include "platform/core/Math.h"  // Required for: kPi

namespace mv::synth {

inline constexpr float kTwoPi = 2.0f * kPi;

/// A fixed-seed noise source: the same effect sounds the same every time.
struct Noise {
  uint32_t state;
  float next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state >> 8) * (2.0f / 16777216.0f) - 1.0f;
  }
};

/// A one-pole low-pass filter; its cutoff may change from sample to sample.
struct LowPass {
  float y = 0.0f;
  float operator()(float x, float cutoff, float rate) {
    const float a = 1.0f - std::exp(-kTwoPi * cutoff / rate);
    y += a * (x - y);
    return y;
  }
};

/// An oscillator phase in [0, 1).
struct Phase {
  float p = 0.0f;
  float advance(float freq, float rate) {
    p += freq / rate;
    p -= std::floor(p);
    return p;
  }
};

inline float square(float p, float duty) { return p < duty ? 1.0f : -1.0f; }
inline float triangle(float p) { return p < 0.5f ? 4.0f * p - 1.0f : 3.0f - 4.0f * p; }

/// Linear ramps up over `attack` and down over `release` seconds: 0 at both ends of `length`.
inline float ramps(float t, float length, float attack, float release) {
  return std::clamp(t / attack, 0.0f, 1.0f) * std::clamp((length - t) / release, 0.0f, 1.0f);
}

/// One note of a sequence: which note time `t` falls in, and the time since it began.
struct NoteAt {
  std::size_t index;
  float since;
  float length;
};
template <std::size_t N>
NoteAt noteAt(const float (&lengths)[N], float t) {
  float begin = 0.0f;
  for (std::size_t i = 0; i + 1 < N; ++i) {
    if (t < begin + lengths[i]) return {i, t - begin, lengths[i]};
    begin += lengths[i];
  }
  return {N - 1, t - begin, lengths[N - 1]};
}

/// The frequency of MIDI note `n` (69: the A at 440 Hz).
inline float noteHz(float n) { return 440.0f * std::exp2((n - 69.0f) / 12.0f); }

}  // namespace mv::synth
