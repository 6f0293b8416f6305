// The mixer: effects posted by the game come out sample for sample, loud sums are bent under 1,
// the number of voices is bounded, and stopping fades instead of cutting.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <thread>

#include "platform/audio/Mixer.h"

namespace mv {
namespace {

// Plays both sides of one Mixer: the tests post effects as a game would and pull blocks of floats
// as a device would, then hold the output against the mixer's own effect samples and Mixer::limit.
// A post waits in a bounded queue and takes effect when samples are mixed, so voices() is read
// after a pull. The kit covers the plain sum, the limit, the stealing of voices, the fade on stop
// and a game thread posting beside the mixing one.
constexpr int kRate = 48000;

class MixerTest : public testing::Test {
 protected:
  /// Mixes `frames` samples in blocks of `block`, as a device would pull them.
  std::vector<float> pull(std::size_t frames, std::size_t block = 256) {
    std::vector<float> out(frames);
    // The last block is cut to what is left: 300 frames in blocks of 256 are mixed as 256 and then
    // 44, so nothing is written past the end of out.
    for (std::size_t at = 0; at < frames; at += block) mixer.mix(out.data() + at, std::min(block, frames - at));
    return out;
  }
  // The largest absolute sample, 0 for an empty vector. A NaN would be passed over, because
  // std::max keeps its first argument then; tests that care check isfinite themselves.
  static float peak(const std::vector<float>& s) {
    float p = 0.0f;
    for (float x : s) p = std::max(p, std::fabs(x));
    return p;
  }
  Mixer mixer{kRate};
};

TEST_F(MixerTest, OneQuietEffectComesOutUnchangedThenSilence) {
  const std::vector<float>& click = mixer.samples(Effect::Click);
  // The exact comparison below needs a sum that the limiter leaves alone, and limit() is the
  // identity up to the knee.
  ASSERT_LT(peak(click), Mixer::kKnee);
  EXPECT_TRUE(mixer.post(Effect::Click));
  // Blocks of 100 make a longer effect cross block borders, so its position has to carry over from
  // one mix() to the next.
  const std::vector<float> out = pull(click.size() + 300, 100);
  for (std::size_t i = 0; i < click.size(); ++i) ASSERT_EQ(out[i], click[i]) << "sample " << i;
  for (std::size_t i = click.size(); i < out.size(); ++i) ASSERT_EQ(out[i], 0.0f) << "sample " << i;
  EXPECT_EQ(mixer.voices(), 0u);
}

TEST_F(MixerTest, TwoEffectsAreSummed) {
  mixer.post(Effect::Click);
  mixer.post(Effect::Hit);
  // Both sample tables are read up to index 199, so each effect must be at least 200 samples long
  // at this rate.
  const std::vector<float> out = pull(200);
  for (std::size_t i = 0; i < out.size(); ++i)
    ASSERT_FLOAT_EQ(out[i], Mixer::limit(mixer.samples(Effect::Click)[i] + mixer.samples(Effect::Hit)[i])) << i;
}

TEST_F(MixerTest, ManyLoudEffectsStayInRangeAndTheVoicesAreBounded) {
  for (int i = 0; i < 40; ++i) mixer.post(Effect::Explosion);
  const std::vector<float> out = pull(kRate / 4);
  // Twice the limit, because a stolen voice still counts while it fades beside the one that
  // replaced it.
  EXPECT_LE(mixer.voices(), 2 * Mixer::kDefaultVoices);
  for (float x : out) ASSERT_TRUE(std::isfinite(x) && std::fabs(x) <= 1.0f) << x;
  EXPECT_GT(peak(out), 0.9f) << "a loud sum should come near the limit";
  // The stolen voices have faded by now: what sounds is at most the limit.
  EXPECT_LE(mixer.voices(), Mixer::kDefaultVoices);
}

TEST(MixerLimit, IsTheIdentityBelowTheKneeAndSmoothAndBoundedAbove) {
  for (float x : {0.0f, 0.3f, -0.5f, Mixer::kKnee, -Mixer::kKnee}) EXPECT_EQ(Mixer::limit(x), x);
  float previous = Mixer::limit(Mixer::kKnee);
  for (float x = Mixer::kKnee + 0.01f; x < 20.0f; x += 0.01f) {
    const float y = Mixer::limit(x);
    ASSERT_GE(y, previous) << x;
    // The input grows by 0.01 a step and the slope may not exceed 1; the extra 0.0001 is room for
    // float rounding.
    ASSERT_LE(y - previous, 0.0101f) << "a jump at " << x;
    ASSERT_LE(y, 1.0f) << x;
    ASSERT_EQ(Mixer::limit(-x), -y) << x;
    previous = y;
  }
}

TEST(Mixer, ANewEffectBeyondTheLimitTakesTheOldestsPlace) {
  Mixer two(kRate, 2);
  two.post(Effect::Explosion);
  std::vector<float> out(64);
  // Mixing here gets the explosion sounding before the other two arrive, so it is plainly the
  // oldest voice.
  two.mix(out.data(), out.size());
  two.post(Effect::GameOver);
  two.post(Effect::Click);  // the explosion, the oldest, makes way and fades
  two.mix(out.data(), out.size());
  // Two voices at the limit plus the explosion, which is still fading after these 64 samples.
  EXPECT_EQ(two.voices(), 3u);
  std::vector<float> rest(two.samples(Effect::Click).size() + 10);
  two.mix(rest.data(), rest.size());
  EXPECT_EQ(two.voices(), 1u) << "the faded explosion and the finished click are gone";
}

TEST_F(MixerTest, StopAllFadesOutWithoutAStep) {
  mixer.post(Effect::Explosion);
  mixer.post(Effect::GameOver);
  std::vector<float> before = pull(4800);
  mixer.postStopAll();
  // The fade's length and 64 samples more, so the end of the output lies past the fade and must be
  // exact silence.
  const std::vector<float> after = pull(static_cast<std::size_t>(Mixer::kFadeSeconds * kRate) + 64, 64);
  EXPECT_EQ(mixer.voices(), 0u);
  EXPECT_LT(std::fabs(after.front() - before.back()), 0.1f);
  // The braces build a vector from the first 60 samples, 1.25 ms at 48 kHz, where a fade must
  // still be heard.
  EXPECT_GT(peak({after.begin(), after.begin() + 60}), 0.05f) << "cut, not faded";
  EXPECT_EQ(after.back(), 0.0f);
  for (std::size_t i = 1; i < after.size(); ++i) ASSERT_LT(std::fabs(after[i] - after[i - 1]), 0.2f) << i;
}

TEST_F(MixerTest, AFullQueueDropsInsteadOfBlocking) {
  // Nobody pulls (the device is stuck): posting still returns at once.
  int accepted = 0;
  // post() gives true when the effect was queued, so the sum counts the accepted ones.
  for (int i = 0; i < 1000; ++i) accepted += mixer.post(Effect::Shot);
  EXPECT_GT(accepted, 0);
  EXPECT_LT(accepted, 1000);
  pull(64);
  EXPECT_TRUE(mixer.post(Effect::Shot)) << "room again after a pull";
}

TEST_F(MixerTest, TheGameAndTheDeviceMayRunOnTwoThreads) {
  std::thread game([this] {
    for (int i = 0; i < 2000; ++i) {
      mixer.post(i % 50 == 0 ? Effect::Explosion : Effect::Click);
      if (i % 300 == 0) mixer.postStopAll();
      std::this_thread::yield();
    }
  });
  std::vector<float> out(256);
  for (int block = 0; block < 400; ++block) {
    mixer.mix(out.data(), out.size());
    for (float x : out) ASSERT_TRUE(std::isfinite(x) && std::fabs(x) <= 1.0f);
  }
  game.join();
  EXPECT_LE(mixer.voices(), 2 * Mixer::kDefaultVoices);
}

}  // namespace
}  // namespace mv
