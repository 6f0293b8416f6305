// Synth.cpp — the recipes. Each effect is written as a function of time (phase accumulators,
// so pitch glides stay continuous), then ramped at both ends and scaled to its loudness.
#include "platform/audio/Synth.h"

#include <algorithm>  // Required for: std::min(), std::max()
#include <cmath>      // Required for: std::sin(), std::exp(), std::pow()
#include <cstdint>    // Required for: uint32_t

#include "platform/audio/SynthParts.h"

namespace mv {

namespace {

using namespace synth;

struct Recipe {
  float seconds;
  float attack, release;  ///< seconds, at the ends of the whole effect
  float peak;             ///< loudness: the largest sample after scaling
};

Recipe recipeOf(Effect e) {
  switch (e) {
    case Effect::Shot: return {0.16f, 0.0015f, 0.015f, 0.45f};
    case Effect::Hit: return {0.12f, 0.001f, 0.012f, 0.55f};
    case Effect::Explosion: return {0.55f, 0.003f, 0.06f, 0.8f};
    case Effect::Pickup: return {0.32f, 0.002f, 0.01f, 0.4f};
    case Effect::Purchase: return {0.34f, 0.002f, 0.02f, 0.5f};
    case Effect::GameOver: return {0.58f, 0.004f, 0.04f, 0.5f};
    case Effect::Click: return {0.025f, 0.001f, 0.005f, 0.3f};
  }
  return {0.1f, 0.001f, 0.01f, 0.0f};
}

}  // namespace

std::vector<float> synthesize(Effect effect, int sampleRate) {
  if (sampleRate < 8000 || sampleRate > 192000) return {};
  const float rate = static_cast<float>(sampleRate);
  const Recipe r = recipeOf(effect);
  const std::size_t n = static_cast<std::size_t>(std::lround(r.seconds * rate));
  std::vector<float> out(n, 0.0f);

  Noise noise{0x9e3779b9u ^ (static_cast<uint32_t>(effect) * 0x85ebca6bu)};
  Phase osc, sub;
  LowPass lp1, lp2;
  for (std::size_t i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / rate;
    float v = 0.0f;
    switch (effect) {
      case Effect::Shot: {
        // A pulse chirp falling from 1400 Hz to 200 Hz, softened a little.
        const float f = 1400.0f * std::pow(200.0f / 1400.0f, t / r.seconds);
        v = lp1(square(osc.advance(f, rate), 0.3f), 6000.0f, rate) * std::exp(-t * 10.0f);
        break;
      }
      case Effect::Hit: {
        // A burst of bright noise over a short falling thump.
        const float thump = std::sin(kTwoPi * sub.advance(160.0f - 500.0f * t, rate)) * std::exp(-t * 40.0f);
        v = lp1(noise.next(), 4000.0f, rate) * std::exp(-t * 35.0f) + 0.6f * thump;
        break;
      }
      case Effect::Explosion: {
        // Noise through two poles whose cutoff falls from 2500 Hz to 150 Hz, over a rumble.
        const float cutoff = 2500.0f * std::pow(150.0f / 2500.0f, t / r.seconds);
        const float dark = lp2(lp1(noise.next(), cutoff, rate), cutoff, rate);
        const float rumble = std::sin(kTwoPi * sub.advance(55.0f, rate)) * std::exp(-t * 4.0f);
        v = 3.0f * dark * std::exp(-t * 5.0f) + 0.5f * rumble;
        break;
      }
      case Effect::Pickup: {
        // C6 E6 G6 C7, each note ramped on its own so the steps do not click.
        static constexpr float kLengths[] = {0.08f, 0.08f, 0.08f, 0.08f};
        static constexpr float kFreqs[] = {1046.5f, 1318.5f, 1568.0f, 2093.0f};
        const NoteAt at = noteAt(kLengths, t);
        const float s = square(osc.advance(kFreqs[at.index], rate), 0.5f);
        v = lp1(s, 5000.0f, rate) * ramps(at.since, at.length, 0.003f, 0.008f);
        break;
      }
      case Effect::Purchase: {
        // Two bell-like notes, B5 then E6, the second one ringing longer.
        static constexpr float kLengths[] = {0.10f, 0.24f};
        static constexpr float kFreqs[] = {987.77f, 1318.51f};
        const NoteAt at = noteAt(kLengths, t);
        const float p = kTwoPi * osc.advance(kFreqs[at.index], rate);
        const float bell = std::sin(p) + 0.4f * std::sin(2.0f * p) + 0.15f * std::sin(3.0f * p);
        v = bell * ramps(at.since, at.length, 0.002f, 0.01f) * std::exp(-at.since * 8.0f);
        break;
      }
      case Effect::GameOver: {
        // G4 E4 C4, falling; the last one sags a little further as it fades.
        static constexpr float kLengths[] = {0.15f, 0.15f, 0.28f};
        static constexpr float kFreqs[] = {392.0f, 329.63f, 261.63f};
        const NoteAt at = noteAt(kLengths, t);
        float f = kFreqs[at.index];
        if (at.index == 2) f *= 1.0f - 0.15f * (at.since / at.length);
        v = triangle(osc.advance(f, rate)) * ramps(at.since, at.length, 0.004f, 0.02f) * std::exp(-at.since * 3.0f);
        break;
      }
      case Effect::Click:
        v = std::sin(kTwoPi * osc.advance(1800.0f, rate)) * std::exp(-t * 180.0f);
        break;
    }
    out[i] = v * ramps(t, static_cast<float>(n - 1) / rate, r.attack, r.release);
  }

  float peak = 0.0f;
  for (float s : out) peak = std::max(peak, std::fabs(s));
  if (peak > 0.0f)
    for (float& s : out) s *= r.peak / peak;
  return out;
}

}  // namespace mv
