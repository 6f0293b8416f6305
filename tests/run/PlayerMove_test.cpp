// The speed ramp counts game time: frozen time delays its ticks; the log says the speed.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/Game.h"
#include "run/PlayerMove.h"

namespace mv {
namespace {

// "EndlessSpace" after its first frame (the loadout places the planet then), the planet
// invulnerable so the track's hazards break instead of ending the run.
class PlayerMoveFlight : public ::testing::Test {
 protected:
  void SetUp() override {
    GameOptions o;
    o.assets = MORVALON_TEST_ASSETS;
    game = std::make_unique<Game>(o);
    std::string err;
    ASSERT_TRUE(game->boot("EndlessSpace", err)) << err;
    frames(1);
    GameObject* planet = world().findWithTag("Spieler");
    ASSERT_NE(planet, nullptr);
    planet->setTag("GodSpieler");
    pm.reset(planet->getComponent<PlayerMove>());
    ASSERT_NE(pm.get(), nullptr);
  }
  World& world() { return game->world(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world().frame(clock.next());
  }

  std::unique_ptr<Game> game;
  FixedRateClock clock{60};
  Ref<PlayerMove> pm;
};

TEST_F(PlayerMoveFlight, FreezingTimeDelaysTheSpeedRamp) {
  frames(599);  // 10 s
  PlayerMove* p = pm.get();
  ASSERT_NE(p, nullptr);
  const float start = p->SpeedUp;
  world().time().setTimeScale(0.0f);
  frames(1200);  // 20 s of frozen time: nothing moves, no tick
  EXPECT_EQ(p->SpeedUp, start);
  world().time().setTimeScale(1.0f);
  frames(300);  // 15 s of game time since the start, but the start ran one frame in
  EXPECT_EQ(p->SpeedUp, start);
  frames(1);
  EXPECT_EQ(p->SpeedUp, start + 0.025f);
}

// Every frame the debug log gets one line with the speed as it is in that frame, whatever
// changed it (the ramp, a boost, a script's write), down to the sign of a zero.
TEST_F(PlayerMoveFlight, TheLogSaysTheSpeedOfEachFrame) {
  const float speeds[] = {12.0f, 12.0f, 3.5f, 3.5f, 0.0f, -0.0f, 0.0f, 12.025f, 1e-7f, 12.0f};
  std::string before = formatFloat(pm.get()->SpeedUp);
  for (float v : speeds) {
    pm.get()->SpeedUp = v;
    world().log().drain();
    frames(1);
    const std::vector<std::string> lines = world().log().drain();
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
