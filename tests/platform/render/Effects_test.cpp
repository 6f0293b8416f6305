// The effects of the cues: they move by real time and then end (so a window goes idle again);
// while they move the picture stamp is new every frame and once they end it stands; a boost's
// time left counts game time and stands while the game does; a pinned text shows only with its
// label; a new scene drops everything; the pool stays bounded; and what they draw lands where
// the cue said, under the HUD or over it.
#include <gtest/gtest.h>

#include "platform/core/Cue.h"
#include "platform/render/Canvas.h"
#include "platform/render/Effects.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextCache.h"
#include "support/TestWorld.h"

namespace mv {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

class EffectsTest : public testing::Test {
 protected:
  void SetUp() override {
    t.scene("Hud", R"({"name": "Hud", "objects": [
      {"name": "Camera", "components": [{"type": "Camera", "size": 9}]},
      {"name": "Label", "position": [0, 300], "components": [{"type": "Text", "text": "Highscore: 1", "fontSize": 26}]},
      {"name": "Hidden", "active": false, "position": [0, 90], "components": [{"type": "Text", "text": "Dein Score: 1"}]}
    ]})");
    ASSERT_TRUE(t.load("Hud")) << t.lastError;
    t.frames(1);
  }
  /// One frame of the world and of the effects, as the window runs them.
  void frame(float realSeconds = kFrame) {
    t.frames(1);
    fx.advance(t.world(), realSeconds);
  }
  void seconds(float s) {
    for (float done = 0; done < s; done += kFrame) frame();
  }
  Cue burst() const { return Cue(CueKind::Burst).at({0.0f, 2.0f}).worth(250).coloured({0.6f, 0.1f, 0.2f, 1.0f}).sized(0.8f); }

  test::TestWorld t;
  Effects fx;
};

TEST_F(EffectsTest, ABurstMovesForAMomentThenEndsAndThePictureStandsAgain) {
  const Cue c = burst();
  fx.take({&c, 1}, t.world());
  EXPECT_GT(fx.motes(), 20u);
  EXPECT_EQ(fx.floating(), 1u) << "its points float up";
  EXPECT_TRUE(fx.moving());
  const uint64_t a = fx.stamp(t.world());
  frame();
  EXPECT_NE(fx.stamp(t.world()), a) << "a moving effect must keep the frames coming";
  seconds(0.5f);
  EXPECT_TRUE(fx.moving()) << "over too soon to be seen";
  seconds(3.0f);
  EXPECT_FALSE(fx.moving()) << "still moving 3.5 s later: the window would never rest";
  EXPECT_EQ(fx.motes(), 0u);
  const uint64_t settled = fx.stamp(t.world());
  frame();
  EXPECT_EQ(fx.stamp(t.world()), settled) << "nothing moves, yet every frame is a new picture";
}

TEST_F(EffectsTest, ABoostCountsGameTimeAndStandsWhileTheGameDoes) {
  const Cue c = Cue(CueKind::BoostStart).worth(0).lasting(6.5f).saying("Tempo");
  fx.take({&c, 1}, t.world());
  seconds(1.0f);  // its ring and sparks are gone by now
  ASSERT_EQ(fx.boosts(), 1u);
  t.world().time().setTimeScale(0.0f);  // paused
  seconds(1.0f);
  ASSERT_FALSE(fx.moving());
  const uint64_t paused = fx.stamp(t.world());
  seconds(10.0f);
  EXPECT_EQ(fx.boosts(), 1u) << "a paused boost ran out";
  EXPECT_EQ(fx.stamp(t.world()), paused) << "a paused boost's picture changed";
  t.world().time().setTimeScale(1.0f);
  seconds(0.5f);
  EXPECT_NE(fx.stamp(t.world()), paused) << "its time left did not count on";
  seconds(5.2f);
  EXPECT_EQ(fx.boosts(), 0u) << "over after 6.5 s of game time";
  // and one told to end ends at once
  fx.take({&c, 1}, t.world());
  const Cue end = Cue(CueKind::BoostEnd).worth(0);
  fx.take({&end, 1}, t.world());
  EXPECT_EQ(fx.boosts(), 0u);
}

TEST_F(EffectsTest, ANewSceneDropsEverythingAndThePoolStaysBounded) {
  for (int i = 0; i < 200; ++i) {
    const Cue c = burst();
    fx.take({&c, 1}, t.world());
  }
  EXPECT_LE(fx.motes(), Particles::kMax);
  const Cue loaded(CueKind::SceneLoaded);
  fx.take({&loaded, 1}, t.world());
  EXPECT_EQ(fx.motes(), 0u);
  EXPECT_EQ(fx.floating(), 0u);
  EXPECT_FALSE(fx.moving());
}

/// Whether the canvas differs from `before` anywhere in the box (pixels).
bool changedIn(const Canvas& a, const Canvas& b, int x0, int y0, int x1, int y1) {
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (pack(a.at(x, y)) != pack(b.at(x, y))) return true;
  return false;
}

TEST_F(EffectsTest, WhatTheyDrawLandsWhereTheCueSaidAndAPinShowsOnlyWithItsLabel) {
  Warnings warnings(nullptr);
  TextCache text("/usr/share/fonts/truetype/dejavu", warnings);
  const Viewport vp = Renderer::viewport(540, 960);
  const float ppu = 960.0f / 18.0f;
  Canvas plain(540, 960), drawn(540, 960);
  plain.clear({0, 0, 0, 255});
  drawn.clear({0, 0, 0, 255});
  const Cue c = burst();
  fx.take({&c, 1}, t.world());
  frame();
  fx.drawWorld(drawn, vp, {0.0f, 0.0f}, ppu);
  // the world point (0, 2) is 2 × 53 pixels above the middle
  EXPECT_TRUE(changedIn(plain, drawn, 250, 354, 290, 394)) << "nothing where the enemy broke";
  EXPECT_FALSE(changedIn(plain, drawn, 0, 800, 540, 960)) << "the burst reached far below it";

  // a pinned text waits for its label to show
  GameObject* hidden = t.world().find("Hidden");
  const Cue pin = Cue(CueKind::Pin).about(hidden).saying("Neuer Highscore!");
  fx.take({&pin, 1}, t.world());
  seconds(4.0f);
  Canvas before(540, 960), after(540, 960);
  before.clear({0, 0, 0, 255});
  fx.drawOverlay(before, vp, {}, ppu, t.world(), text);
  EXPECT_FALSE(changedIn(plain, before, 0, 400, 540, 520)) << "drawn under a label that does not show";
  hidden->setActive(true);
  EXPECT_NE(fx.stamp(t.world()), 0u);
  after.clear({0, 0, 0, 255});
  fx.drawOverlay(after, vp, {}, ppu, t.world(), text);
  EXPECT_TRUE(changedIn(plain, after, 150, 400, 390, 480)) << "nothing under the label that shows";
}

}  // namespace
}  // namespace mv
