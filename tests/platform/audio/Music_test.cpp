// The music as the device hears it: every track fills every moment of its loop and runs into
// its next loop without a seam, fades and stops when nobody wants it (and starts again from the
// top), follows its gain, and plays inside the mixer beside the effects at their own volumes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/audio/Mixer.h"
#include "platform/audio/MusicPlayer.h"

namespace mv {
namespace {

constexpr int kRate = 48000;
constexpr std::size_t kWindow = kRate / 20;  // 50 ms

/// `frames` samples of music, pulled in device-sized blocks.
std::vector<float> play(MusicPlayer& m, std::size_t frames, MusicTrack want, float gain = 1.0f) {
  std::vector<float> out(frames, 0.0f);
  for (std::size_t at = 0; at < frames; at += 441) m.render(out.data() + at, std::min<std::size_t>(441, frames - at), want, gain);
  return out;
}

double rms(const std::vector<float>& s, std::size_t from, std::size_t n) {
  double sum = 0;
  for (std::size_t i = from; i < from + n; ++i) sum += static_cast<double>(s[i]) * s[i];
  return std::sqrt(sum / static_cast<double>(n));
}

/// The largest step from one sample to the next in [from, to).
float largestStep(const std::vector<float>& s, std::size_t from, std::size_t to) {
  float big = 0.0f;
  for (std::size_t i = std::max<std::size_t>(from, 1); i < to; ++i) big = std::max(big, std::fabs(s[i] - s[i - 1]));
  return big;
}

class EveryTrack : public testing::TestWithParam<MusicTrack> {};

TEST_P(EveryTrack, FillsEveryMomentOfTwoLoopsAndRunsIntoTheNextWithoutASeam) {
  MusicPlayer m(kRate);
  const std::size_t loop = m.loopLength(GetParam());
  ASSERT_GT(loop, static_cast<std::size_t>(8 * kRate)) << "a loop shorter than 8 s repeats too soon";
  const std::vector<float> s = play(m, 2 * loop + kRate, GetParam());
  float peak = 0.0f;
  for (float x : s) peak = std::max(peak, std::fabs(x));
  EXPECT_LT(peak, 0.9f) << "the music alone must leave room for the effects";
  // after the fade-in, no 50 ms anywhere in two loops is silent, nor much quieter than the rest
  std::vector<double> levels;
  for (std::size_t at = kRate / 2; at + kWindow <= s.size(); at += kWindow) levels.push_back(rms(s, at, kWindow));
  std::vector<double> sorted = levels;
  std::sort(sorted.begin(), sorted.end());
  const double median = sorted[sorted.size() / 2];
  EXPECT_GT(median, 0.03) << "too quiet to hear";
  for (std::size_t i = 0; i < levels.size(); ++i)
    ASSERT_GT(levels[i], 0.2 * median) << "a gap at " << (kRate / 2 + i * kWindow) / static_cast<double>(kRate) << " s";
  // where one loop ends and the next begins, the waveform steps no more than anywhere else
  const float across = largestStep(s, loop - kWindow, loop + kWindow);
  const float within = largestStep(s, kRate / 2, loop - kWindow);
  EXPECT_LE(across, within) << "the loop's end clicks into its start";
  // and its level changes there no more than where any other bar begins
  const std::size_t bar = loop / 8;
  const auto jump = [&](std::size_t at) { return std::fabs(rms(s, at - kWindow, kWindow) - rms(s, at, kWindow)); };
  double barJump = 0.0;
  for (std::size_t at = bar; at < loop; at += bar) barJump = std::max(barJump, jump(at));
  EXPECT_LE(jump(loop), barJump * 1.05) << "the level jumps at the loop more than at any bar";
}

INSTANTIATE_TEST_SUITE_P(Music, EveryTrack, testing::Values(MusicTrack::Menu, MusicTrack::Run),
                         [](const auto& info) { return info.param == MusicTrack::Menu ? "menu" : "run"; });

TEST(Music, StopsWhenNobodyWantsItAndStartsAgainFromTheTop) {
  MusicPlayer fresh(kRate), m(kRate);
  const std::vector<float> first = play(fresh, kRate, MusicTrack::Run);
  play(m, 3 * kRate, MusicTrack::Run);
  const std::vector<float> stopping = play(m, kRate / 2, MusicTrack::None);
  EXPECT_LT(rms(stopping, kRate / 5, kRate / 20), 1e-5) << "still heard 0.2 s after it was stopped";
  EXPECT_EQ(m.playing(), MusicTrack::None);
  EXPECT_EQ(m.voices(), 0u);
  // wanted again (unmuted), it begins as it did the first time
  EXPECT_EQ(play(m, kRate, MusicTrack::Run), first);
}

TEST(Music, ADifferentTrackFollowsAfterAShortFade) {
  MusicPlayer m(kRate);
  play(m, 2 * kRate, MusicTrack::Menu);
  play(m, kRate / 4, MusicTrack::Run);
  EXPECT_EQ(m.playing(), MusicTrack::Run) << "the run's music did not take over within a quarter second";
}

TEST(Music, FollowsItsGainSmoothly) {
  MusicPlayer loud(kRate), quiet(kRate);
  const std::vector<float> a = play(loud, 6 * kRate, MusicTrack::Menu, 1.0f);
  const std::vector<float> b = play(quiet, 6 * kRate, MusicTrack::Menu, 0.35f);
  EXPECT_NEAR(rms(b, 2 * kRate, 4 * kRate) / rms(a, 2 * kRate, 4 * kRate), 0.35, 0.01);
  // turned down while it plays (a pause), it goes down without a step
  MusicPlayer m(kRate);
  std::vector<float> s = play(m, 3 * kRate, MusicTrack::Menu, 1.0f);
  const std::vector<float> ducked = play(m, kRate, MusicTrack::Menu, 0.35f);
  s.insert(s.end(), ducked.begin(), ducked.end());
  EXPECT_LE(largestStep(s, 3 * kRate - kWindow, 3 * kRate + kWindow), largestStep(s, kRate, 3 * kRate - kWindow));
}

class MixerWithMusic : public testing::Test {
 protected:
  static std::vector<float> pull(Mixer& m, std::size_t frames) {
    std::vector<float> out(frames);
    for (std::size_t at = 0; at < frames; at += 512) m.mix(out.data() + at, std::min<std::size_t>(512, frames - at));
    return out;
  }
  std::vector<float> pull(std::size_t frames) { return pull(mixer, frames); }
  Mixer mixer{kRate};
};

TEST_F(MixerWithMusic, EffectsAtVolumeZeroLeaveTheMusicAsItIs) {
  Mixer plain{kRate};
  for (Mixer* m : {&mixer, &plain}) {
    m->setMusic(MusicTrack::Run, 1.0f);
    m->setEffectsVolume(0.0f);
    pull(*m, kRate);  // the volume has ramped down by now
  }
  mixer.post(Effect::Explosion);
  mixer.postFlourish(Flourish::Burst);
  const std::vector<float> heard = pull(kRate / 2);
  EXPECT_GT(rms(heard, 0, heard.size()), 0.02) << "no music";
  EXPECT_EQ(heard, pull(plain, kRate / 2)) << "effects at volume 0 were heard";
}

TEST_F(MixerWithMusic, MusicAtVolumeZeroLeavesTheEffectsAsTheyAre) {
  mixer.setMusic(MusicTrack::Menu, 0.0f);
  EXPECT_EQ(rms(pull(kRate), 0, kRate), 0.0) << "music at volume 0 was heard";
  mixer.post(Effect::Click);
  const std::vector<float>& click = mixer.samples(Effect::Click);
  const std::vector<float> out = pull(click.size());
  for (std::size_t i = 0; i < click.size(); ++i) ASSERT_EQ(out[i], click[i]) << "sample " << i;
}

TEST_F(MixerWithMusic, AFlourishSoundsWhetherOrNotItWasPreparedAndPreparingEndsWhenAllAre) {
  mixer.postFlourish(Flourish::Shatter);  // not prepared yet: made on the spot
  const std::vector<float> shatter = pull(mixer.samples(Flourish::Shatter).size());
  ASSERT_FALSE(mixer.samples(Flourish::Shatter).empty());
  for (std::size_t i = 0; i < shatter.size(); i += 97) ASSERT_FLOAT_EQ(shatter[i], Mixer::limit(mixer.samples(Flourish::Shatter)[i])) << i;
  int made = 0;
  while (mixer.prepare()) ++made;
  EXPECT_EQ(made, static_cast<int>(kFlourishCount) - 1) << "one at a time, the one already made left alone";
  for (std::size_t f = 0; f < kFlourishCount; ++f) EXPECT_FALSE(mixer.samples(static_cast<Flourish>(f)).empty()) << f;
}

}  // namespace
}  // namespace mv
