// The effects made in code: short, in range, silent at both ends, and shaped as named.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/audio/Synth.h"

namespace mv {
namespace {

// Written out by hand: an effect not added here is passed over by the tests that loop over this
// list.
constexpr Effect kAll[] = {Effect::Shot,     Effect::Hit,      Effect::Explosion, Effect::Pickup,
                           Effect::Purchase, Effect::GameOver, Effect::Click};
// Indexed by the flourish's number, so the order must follow the enum and there must be a name for
// each of the `kFlourishCount` entries.
constexpr const char* kFlourishNames[] = {"burst", "shatter", "sparkle", "boostup", "boostdown", "fanfare", "levelup", "coin"};

/// Sign changes per second over the samples [from, to): a rough pitch.
double crossingsPerSecond(const std::vector<float>& s, std::size_t from, std::size_t to, int rate) {
  int n = 0;
  // Zero counts as positive, so -1, 0, 1 is one change, not two. A pure tone changes sign twice
  // per cycle: 440 Hz gives about 880, which is enough for comparing ratios.
  for (std::size_t i = from + 1; i < to; ++i) n += (s[i - 1] < 0.0f) != (s[i] < 0.0f);
  return n * static_cast<double>(rate) / static_cast<double>(to - from);
}

/// Every sound made in code, the game's effects and the effects' flourishes alike.
struct Made {
  std::string name;
  // A plain function pointer, so the lambdas stored here cannot capture. Passing the enum value as
  // an int lets effects and flourishes share one signature.
  std::vector<float> (*make)(int index, int rate);
  int index;
  float longest;  ///< seconds
};
std::vector<Made> everySound() {
  std::vector<Made> all;
  for (Effect e : kAll)
    all.push_back({std::string(effectName(e)), [](int i, int r) { return synthesize(static_cast<Effect>(i), r); },
                   static_cast<int>(e), kLongestEffect});
  for (std::size_t f = 0; f < kFlourishCount; ++f)
    all.push_back({std::string("flourish_") + kFlourishNames[f],
                   [](int i, int r) { return synthesize(static_cast<Flourish>(i), r); }, static_cast<int>(f),
                   kLongestFlourish});
  return all;
}

// Each case pairs one sound with one sample rate, so every test below runs for each sound at 44100
// and at 48000.
class EveryEffect : public testing::TestWithParam<std::tuple<Made, int>> {};

TEST_P(EveryEffect, IsShortInRangeAndStartsAndEndsInSilence) {
  const auto& [made, rate] = GetParam();
  const std::vector<float> s = made.make(made.index, rate);
  ASSERT_FALSE(s.empty());
  EXPECT_LE(s.size(), static_cast<std::size_t>(made.longest * rate));
  float peak = 0.0f;
  for (float x : s) {
    ASSERT_TRUE(std::isfinite(x));
    peak = std::max(peak, std::fabs(x));
  }
  EXPECT_LE(peak, 1.0f);
  EXPECT_GT(peak, 0.1f) << "too quiet to hear";
  EXPECT_EQ(s.front(), 0.0f);
  EXPECT_EQ(s.back(), 0.0f);
  // No step at either end: the first and last quarter millisecond stay well under the peak.
  const std::size_t edge = static_cast<std::size_t>(rate / 4000);
  // The edge is 11 samples at 44100 and 12 at 48000. The loop checks both ends at once, so the
  // sound must have at least that many samples or the index from the back would wrap.
  for (std::size_t i = 0; i < edge; ++i) {
    EXPECT_LT(std::fabs(s[i]), 0.5f * peak) << "sample " << i;
    EXPECT_LT(std::fabs(s[s.size() - 1 - i]), 0.5f * peak) << "sample " << s.size() - 1 - i;
  }
}

TEST_P(EveryEffect, LastsTheSameTimeAtAnyRateAndIsTheSameEachTime) {
  const auto& [made, rate] = GetParam();
  const std::vector<float> s = made.make(made.index, rate);
  const std::vector<float> reference = made.make(made.index, kSoundRate);
  // Lengths are whole samples, so the same duration can differ slightly between rates. One sample
  // at the tested rate is allowed.
  EXPECT_NEAR(static_cast<double>(s.size()) / rate, static_cast<double>(reference.size()) / kSoundRate, 1.0 / rate);
  // Compared exactly, so any noise in a sound must come out the same on every call.
  EXPECT_EQ(s, made.make(made.index, rate));
}

INSTANTIATE_TEST_SUITE_P(Synth, EveryEffect, testing::Combine(testing::ValuesIn(everySound()), testing::Values(44100, 48000)),
                         [](const auto& info) {
                           // Gives names such as "shot_44100". They must be unique and hold only
                           // letters, digits and underscores, and the "flourish_" prefix keeps
                           // flourishes apart from effects.
                           return std::get<0>(info.param).name + "_" + std::to_string(std::get<1>(info.param));
                         });

TEST(Synth, PitchMovesTheWayTheEffectSays) {
  struct Case {
    Effect effect;
    bool rises;
  };
  for (const Case c : {Case{Effect::Shot, false}, Case{Effect::Pickup, true}, Case{Effect::GameOver, false}}) {
    const std::vector<float> s = synthesize(c.effect, kSoundRate);
    // Only the first and last quarters are compared, so the middle may do as it likes.
    const std::size_t q = s.size() / 4;
    const double first = crossingsPerSecond(s, 0, q, kSoundRate);
    const double last = crossingsPerSecond(s, 3 * q, s.size(), kSoundRate);
    if (c.rises) {
      EXPECT_GT(last, 1.3 * first) << effectName(c.effect);
    } else {
      // The margin works both ways: from 1000 changes a second, a rising sound must pass 1300 and
      // a falling one must end below about 769.
      EXPECT_LT(last, first / 1.3) << effectName(c.effect);
    }
  }
}

TEST(Synth, AnExplosionOutlastsAHitAndAClickIsTheShortest) {
  const std::size_t click = synthesize(Effect::Click).size();
  EXPECT_GT(synthesize(Effect::Explosion).size(), 3 * synthesize(Effect::Hit).size());
  for (Effect e : kAll)
    if (e != Effect::Click) {
      // The click is left out because it cannot be longer than itself.
      EXPECT_GT(synthesize(e).size(), click) << effectName(e);
    }
}

TEST(Synth, ARateOutsideWhatDevicesUseMakesNothing) {
  // A refused rate is answered with an empty vector, so callers can test for it without catching
  // anything.
  for (int rate : {0, -48000, 7999, 192001}) EXPECT_TRUE(synthesize(Effect::Shot, rate).empty()) << rate;
}

}  // namespace
}  // namespace mv
