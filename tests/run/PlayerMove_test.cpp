// The speed ramp counts game time: frozen time delays its ticks.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace mv
