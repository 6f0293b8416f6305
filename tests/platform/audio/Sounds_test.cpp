// The sound service: what played is kept in order, muting silences, unknown names are said
// once, and a world without sounds plays nothing without complaint.
#include <gtest/gtest.h>

#include "platform/audio/Sounds.h"
#include "support/TestWorld.h"

namespace mv {
namespace {

/// A backend that notes what reached it.
class Probe : public Sounds {
 public:
  // The callback copies each view into the caller's vector, because a view need not outlive the
  // call that passes it. The vector is held by reference and must outlive the probe.
  explicit Probe(std::vector<std::string>& lines) : Sounds([&lines](std::string_view l) { lines.emplace_back(l); }) {}
  std::vector<Effect> started;
  std::vector<bool> mutes;
  std::vector<Flourish> flourishes;
  int musicChanges = 0;

 protected:
  // The four hooks only note their calls, so a test can compare what the base class passed on with
  // what it kept in its own record.
  void onPlay(Effect e) override { started.push_back(e); }
  void onMuted(bool m) override { mutes.push_back(m); }
  void onFlourish(Flourish f) override { flourishes.push_back(f); }
  void onMusic() override { ++musicChanges; }
};

class SoundsTest : public testing::Test {
 protected:
  std::vector<std::string> lines;
  // Declared after `lines` because members are built in order and destroyed in reverse, so the
  // vector the probe writes to exists throughout its life.
  Probe sounds{lines};
};

TEST(EffectNames, RoundTripAndRejectNearMisses) {
  // Casting the index to the enum needs the effects numbered from 0 without gaps.
  for (std::size_t i = 0; i < kEffectCount; ++i) {
    const Effect e = static_cast<Effect>(i);
    EXPECT_EQ(findEffect(effectName(e)), e);
  }
  // Names must match exactly: an empty text, another case, an extra letter, a trailing space and a
  // space between words are each refused.
  for (std::string_view bad : {"", "Shot", "shoot", "shot ", "game over"}) EXPECT_FALSE(findEffect(bad)) << bad;
}

TEST_F(SoundsTest, KeepsWhatPlayedInOrderAndCountsIt) {
  EXPECT_EQ(sounds.describe(), "");
  sounds.play("shot");
  sounds.play("shot");
  sounds.play("hit");
  // Playing by value lands in the same record as playing by name, which is why "explosion" ends
  // the list.
  sounds.play(Effect::Explosion);
  EXPECT_EQ(sounds.describe(), "shot shot hit explosion");
  EXPECT_EQ(sounds.count(Effect::Shot), 2u);
  EXPECT_EQ(sounds.count(Effect::Purchase), 0u);
  EXPECT_EQ(sounds.started, (std::vector<Effect>{Effect::Shot, Effect::Shot, Effect::Hit, Effect::Explosion}));
  EXPECT_TRUE(lines.empty());
}

TEST_F(SoundsTest, MutedPlaysAndKeepsNothingUntilUnmuted) {
  sounds.setMuted(true);
  // Repeats the state already set, so it must not reach the backend. Three calls in this test
  // leave two entries in `mutes`, true and false.
  sounds.setMuted(true);
  EXPECT_TRUE(sounds.muted());
  sounds.play("shot");
  EXPECT_TRUE(sounds.started.empty());
  EXPECT_EQ(sounds.describe(), "");
  sounds.setMuted(false);
  sounds.play("hit");
  EXPECT_EQ(sounds.describe(), "hit");
  EXPECT_EQ(sounds.mutes, (std::vector<bool>{true, false})) << "the backend hears each change once";
}

// The scripts check what the game played; what the front end adds around it (the effects'
// flourishes, the music) reaches the device and never the record.
TEST_F(SoundsTest, FlourishesAndMusicReachTheBackendButNeverTheRecord) {
  sounds.play("shot");
  sounds.flourish(Flourish::Burst);
  sounds.setMusic(MusicTrack::Run, false);
  sounds.setMusic(MusicTrack::Run, false);
  // Only the quiet flag differs here, and that counts as a change. The call before it changed
  // nothing, so three calls give two notifications.
  sounds.setMusic(MusicTrack::Run, true);
  EXPECT_EQ(sounds.describe(), "shot");
  EXPECT_EQ(sounds.history().size(), 1u);
  // The `i == 0` relies on `Effect::Shot` being the first effect, with value 0.
  for (std::size_t i = 0; i < kEffectCount; ++i) EXPECT_EQ(sounds.count(static_cast<Effect>(i)), i == 0 ? 1u : 0u);
  EXPECT_EQ(sounds.flourishes, std::vector<Flourish>{Flourish::Burst});
  EXPECT_EQ(sounds.musicChanges, 2) << "the backend hears each change of the music once";
  EXPECT_EQ(sounds.music(), MusicTrack::Run);
  EXPECT_TRUE(sounds.musicQuiet());
  sounds.setMuted(true);
  sounds.flourish(Flourish::Shatter);
  EXPECT_EQ(sounds.flourishes.size(), 1u) << "a flourish was heard while muted";
  EXPECT_EQ(sounds.music(), MusicTrack::Run) << "muting forgot which music to play once unmuted";
}

TEST_F(SoundsTest, AnUnknownNameIsSaidOncePerNameAndPlaysNothing) {
  // Six calls with two wrong names give two lines, in the order the names first came. "boom" adds
  // the third.
  for (int i = 0; i < 3; ++i) {
    sounds.play("shoot");
    sounds.play("bang");
  }
  sounds.setMuted(true);
  sounds.play("boom");  // a wrong name is wrong while muted too
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[0].find("\"shoot\""), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("shot"), std::string::npos) << "the known names are listed: " << lines[0];
  EXPECT_NE(lines[1].find("\"bang\""), std::string::npos) << lines[1];
  EXPECT_NE(lines[2].find("\"boom\""), std::string::npos) << lines[2];
  EXPECT_TRUE(sounds.started.empty());
  EXPECT_EQ(sounds.describe(), "");
}

TEST_F(SoundsTest, ALongSessionForgetsTheOldestHalfAndCountsIt) {
  // Were the limit 8, these eight plays and the one after would end with 4 dropped and 5 kept, the
  // hit last.
  for (std::size_t i = 0; i < Sounds::kHistory; ++i) sounds.play(Effect::Shot);
  sounds.play(Effect::Hit);
  EXPECT_EQ(sounds.dropped(), Sounds::kHistory / 2);
  EXPECT_EQ(sounds.history().size(), Sounds::kHistory / 2 + 1);
  EXPECT_EQ(sounds.history().back(), Effect::Hit);
  // The count still includes the shots the history dropped, so it cannot be worked out from the
  // history.
  EXPECT_EQ(sounds.count(Effect::Shot), Sounds::kHistory) << "the counts keep everything";
}

TEST(PlaySound, GoesToTheWorldsSoundsAndIsSilentWithoutThem) {
  test::TestWorld tw;
  World& w = tw.world();
  playSound(w, "shot");  // none set: nothing, and no line
  auto recorded = Sounds::recording([&](std::string_view l) { tw.log.write(l); });
  // The world gets a plain pointer, and `recorded` keeps ownership.
  w.setSounds(recorded.get());
  playSound(w, "pickup");
  playSound(w, "nope");
  // `recorded` is destroyed before `tw`, being declared later, so the pointer is taken back while
  // it is still valid.
  w.setSounds(nullptr);
  playSound(w, "hit");
  EXPECT_EQ(recorded->describe(), "pickup");
  const auto lines = tw.log.drain();
  // Only "nope" is logged. "shot" and "hit" were played with no service set and leave no line.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("\"nope\""), std::string::npos);
}

}  // namespace
}  // namespace mv
