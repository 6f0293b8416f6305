// The speed ramp counts game time: frozen time delays its ticks; the log says the speed.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/Game.h"
#include "run/PlayerMove.h"

namespace mv {
namespace {

TEST(PlayerMove, FreezingTimeDelaysTheSpeedRamp) {
  GameOptions o;
  o.assets = MORVALON_TEST_ASSETS;
  Game g(o);
  std::string err;
  ASSERT_TRUE(g.boot("EndlessSpace", err)) << err;
  World& w = g.world();
  FixedRateClock clock(60);
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) w.frame(clock.next());
  };
  frames(1);  // the loadout places the planet in the first frame
  GameObject* planet = w.findWithTag("Spieler");
  ASSERT_NE(planet, nullptr);
  planet->setTag("GodSpieler");  // the track's hazards break instead of ending the run
  Ref<PlayerMove> pmRef(planet->getComponent<PlayerMove>());
  frames(599);  // 10 s
  PlayerMove* pm = pmRef.get();
  ASSERT_NE(pm, nullptr);
  const float start = pm->SpeedUp;
  w.time().setTimeScale(0.0f);
  frames(1200);  // 20 s of frozen time: nothing moves, no tick
  EXPECT_EQ(pm->SpeedUp, start);
  w.time().setTimeScale(1.0f);
  frames(300);  // 15 s of game time since the start, but the start ran one frame in
  EXPECT_EQ(pm->SpeedUp, start);
  frames(1);
  EXPECT_EQ(pm->SpeedUp, start + 0.025f);
}


// Every frame the debug log gets one line with the speed as it is in that frame, whatever
// changed it (the ramp, a boost, a script's write), down to the sign of a zero.
TEST(PlayerMove, TheLogSaysTheSpeedOfEachFrame) {
  GameOptions o;
  o.assets = MORVALON_TEST_ASSETS;
  Game g(o);
  std::string err;
  ASSERT_TRUE(g.boot("EndlessSpace", err)) << err;
  World& w = g.world();
  FixedRateClock clock(60);
  w.frame(clock.next());
  GameObject* planet = w.findWithTag("Spieler");
  ASSERT_NE(planet, nullptr);
  planet->setTag("GodSpieler");
  Ref<PlayerMove> pm(planet->getComponent<PlayerMove>());
  ASSERT_NE(pm.get(), nullptr);
  const float speeds[] = {12.0f, 12.0f, 3.5f, 3.5f, 0.0f, -0.0f, 0.0f, 12.025f, 1e-7f, 12.0f};
  std::string before = formatFloat(pm.get()->SpeedUp);
  for (float v : speeds) {
    pm.get()->SpeedUp = v;
    w.log().drain();
    w.frame(clock.next());
    const std::vector<std::string> lines = w.log().drain();
    const std::string now = formatFloat(v);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), now), 1) << "speed " << now;
    if (before != now) {
      EXPECT_EQ(std::count(lines.begin(), lines.end(), before), 0) << "stale " << before << " beside " << now;
    }
    before = now;
  }
}

}  // namespace
}  // namespace mv
