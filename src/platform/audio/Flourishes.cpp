// Flourishes.cpp — the recipes of the effects' own sounds. They sit on top of the game's
// effects (a kill already booms with "explosion"; its flourish is the bright crackle of the
// reward), so they are brighter and quieter than those, and none lasts a second.
#include <algorithm>  // Required for: std::max()
#include <cmath>      // Required for: std::sin(), std::exp(), std::pow()

#include "platform/audio/Synth.h"
#include "platform/audio/SynthParts.h"

namespace mv {

namespace {

using namespace synth;

struct Recipe {
  float seconds;
  float peak;  ///< the largest sample after scaling
};

Recipe recipeOf(Flourish f) {
  switch (f) {
    case Flourish::Burst: return {0.38f, 0.42f};
    case Flourish::Shatter: return {0.9f, 0.7f};
    case Flourish::Sparkle: return {0.42f, 0.32f};
    case Flourish::BoostUp: return {0.5f, 0.42f};
    case Flourish::BoostDown: return {0.32f, 0.34f};
    case Flourish::Fanfare: return {0.86f, 0.46f};
    case Flourish::LevelUp: return {0.8f, 0.46f};
    case Flourish::Coin: return {0.3f, 0.3f};
  }
  return {0.1f, 0.0f};
}

/// A bell-like tone: a sine with a little of its octave and twelfth.
float bell(Phase& ph, float hz, float rate) {
  const float p = kTwoPi * ph.advance(hz, rate);
  return std::sin(p) + 0.35f * std::sin(2.0f * p) + 0.12f * std::sin(3.0f * p);
}

}  // namespace

std::vector<float> synthesize(Flourish flourish, int sampleRate) {
  if (sampleRate < 8000 || sampleRate > 192000) return {};
  const float rate = static_cast<float>(sampleRate);
  const Recipe r = recipeOf(flourish);
  const std::size_t n = static_cast<std::size_t>(std::lround(r.seconds * rate));
  std::vector<float> out(n, 0.0f);

  Noise noise{0x51ed270bu ^ (static_cast<uint32_t>(flourish) * 0x27d4eb2fu)};
  Phase a, b, c;
  LowPass lp1, lp2;
  float crackle = 0.0f;  // the last impulse, dying away
  for (std::size_t i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / rate;
    float v = 0.0f;
    switch (flourish) {
      case Flourish::Burst: {
        // sparse bright crackles over a quick rising "zing"
        if (noise.next() > 0.985f) crackle = noise.next();
        crackle *= 0.992f;
        const float zing = triangle(a.advance(1320.0f + 900.0f * std::min(t / 0.12f, 1.0f), rate)) * std::exp(-t * 18.0f);
        v = lp1(crackle, 7000.0f, rate) * std::exp(-t * 7.0f) * 2.2f + 0.5f * zing;
        break;
      }
      case Flourish::Shatter: {
        // rock giving way: dark noise closing from 900 Hz to 120 Hz, a falling thump, gravel
        const float cutoff = 900.0f * std::pow(120.0f / 900.0f, t / r.seconds);
        const float dark = lp2(lp1(noise.next(), cutoff, rate), cutoff, rate);
        const float thump = std::sin(kTwoPi * b.advance(70.0f * std::pow(0.5f, t / 0.5f), rate)) * std::exp(-t * 3.5f);
        if (noise.next() > 0.995f - 0.01f * std::exp(-t * 4.0f)) crackle = noise.next();
        crackle *= 0.985f;
        v = 3.2f * dark * std::exp(-t * 2.6f) + 0.7f * thump + 0.5f * crackle * std::exp(-t * 3.0f);
        break;
      }
      case Flourish::Sparkle: {
        // five quick notes up a pentatonic scale, each ringing into the next
        static constexpr float kLengths[] = {0.045f, 0.045f, 0.045f, 0.045f, 0.24f};
        static constexpr float kNotes[] = {96, 98, 100, 103, 105};  // C7 D7 E7 G7 A7
        const NoteAt at = noteAt(kLengths, t);
        v = std::sin(kTwoPi * a.advance(noteHz(kNotes[at.index]), rate)) * ramps(at.since, at.length + 0.03f, 0.002f, 0.03f) *
            std::exp(-at.since * 14.0f);
        v += 0.3f * std::sin(kTwoPi * b.advance(noteHz(kNotes[at.index]) * 2.003f, rate)) * std::exp(-at.since * 25.0f);
        break;
      }
      case Flourish::BoostUp: {
        // a whoosh that opens up over a rising buzz
        const float cutoff = 400.0f * std::pow(5000.0f / 400.0f, t / r.seconds);
        const float whoosh = lp1(noise.next(), cutoff, rate);
        const float buzz = square(a.advance(180.0f * std::pow(4.5f, t / r.seconds), rate), 0.3f);
        v = 1.2f * whoosh + 0.35f * lp2(buzz, 2500.0f, rate);
        break;
      }
      case Flourish::BoostDown: {
        // two falling blips
        static constexpr float kLengths[] = {0.12f, 0.2f};
        const NoteAt at = noteAt(kLengths, t);
        const float from = at.index == 0 ? 900.0f : 650.0f;
        v = std::sin(kTwoPi * a.advance(from * std::pow(0.45f, at.since / at.length), rate)) *
            ramps(at.since, at.length, 0.003f, 0.03f);
        break;
      }
      case Flourish::Fanfare: {
        // G5 C6 E6, then G6 held with a little vibrato
        static constexpr float kLengths[] = {0.1f, 0.1f, 0.12f, 0.54f};
        static constexpr float kNotes[] = {79, 84, 88, 91};
        const NoteAt at = noteAt(kLengths, t);
        const float vibrato = at.index == 3 ? 1.0f + 0.006f * std::sin(kTwoPi * 6.0f * at.since) : 1.0f;
        const float hz = noteHz(kNotes[at.index]) * vibrato;
        const float tone = 0.6f * triangle(a.advance(hz, rate)) + 0.4f * lp1(square(b.advance(hz, rate), 0.5f), 3500.0f, rate);
        v = tone * ramps(at.since, at.length, 0.004f, 0.02f) * (at.index == 3 ? std::exp(-at.since * 2.5f) : 1.0f);
        break;
      }
      case Flourish::LevelUp: {
        // a run up C major over two octaves, then a bell on the top
        static constexpr float kLengths[] = {0.05f, 0.05f, 0.05f, 0.05f, 0.05f, 0.05f, 0.5f};
        static constexpr float kNotes[] = {72, 76, 79, 84, 88, 91, 96};
        const NoteAt at = noteAt(kLengths, t);
        v = bell(a, noteHz(kNotes[at.index]), rate) * ramps(at.since, at.length + 0.02f, 0.002f, 0.02f) *
            std::exp(-at.since * (at.index == 6 ? 4.0f : 10.0f));
        break;
      }
      case Flourish::Coin: {
        // a clink of metal: partials that do not make a chord, dying fast
        const float p1 = std::sin(kTwoPi * a.advance(2637.0f, rate)), p2 = std::sin(kTwoPi * b.advance(3951.0f, rate));
        const float p3 = std::sin(kTwoPi * c.advance(5274.0f * 1.013f, rate));
        const float second = t > 0.07f ? std::exp(-(t - 0.07f) * 22.0f) : 0.0f;  // a second clink
        v = (p1 + 0.6f * p2 + 0.3f * p3) * (std::exp(-t * 30.0f) + 0.8f * second);
        break;
      }
    }
    out[i] = v * ramps(t, static_cast<float>(n - 1) / rate, 0.002f, 0.03f);
  }
  float peak = 0.0f;
  for (float s : out) peak = std::max(peak, std::fabs(s));
  if (peak > 0.0f)
    for (float& s : out) s *= r.peak / peak;
  return out;
}

}  // namespace mv
