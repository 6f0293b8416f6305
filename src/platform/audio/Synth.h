// Synth.h — every effect and flourish made in code: a short mono buffer of float samples in
// [-1, 1] that starts and ends in silence (attack and release ramps), so nothing clicks.
#pragma once

#include <vector>  // Required for: std::vector

#include "platform/audio/Sounds.h"

namespace mv {

inline constexpr int kSoundRate = 48000;       ///< samples per second the effects are made at
inline constexpr float kLongestEffect = 0.6f;  ///< seconds; no effect is longer

/// The samples of `effect` at `sampleRate` (8000..192000 per second; empty outside that).
/// The same effect at the same rate is always the same buffer.
std::vector<float> synthesize(Effect effect, int sampleRate = kSoundRate);

inline constexpr float kLongestFlourish = 0.9f;  ///< seconds; no flourish is longer

/// The samples of a flourish, made the same way (audio/Flourishes.cpp).
std::vector<float> synthesize(Flourish flourish, int sampleRate = kSoundRate);

}  // namespace mv
