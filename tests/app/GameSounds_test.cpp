// Where a game's sounds go: its own record by default, the front end's service when given one,
// and the same service across boots.
#include <gtest/gtest.h>

#include "app/Game.h"

namespace mv {
namespace {

GameOptions options() {
  GameOptions o;
  o.assets = MORVALON_TEST_ASSETS;
  return o;
}

TEST(GameSounds, TheWorldPlaysOnTheGamesOwnRecordByDefault) {
  Game g(options());
  std::string err;
  ASSERT_TRUE(g.boot("Mainmenu", err)) << err;
  ASSERT_EQ(g.world().sounds(), &g.sounds());
  playSound(g.world(), "click");
  EXPECT_EQ(g.sounds().describe(), "click");
}

TEST(GameSounds, AFrontEndsSoundsAreUsedAndOutliveTheGame) {
  auto mine = Sounds::recording();
  {
    GameOptions o = options();
    o.sounds = mine.get();
    Game g(o);
    std::string err;
    ASSERT_TRUE(g.boot("Mainmenu", err)) << err;
    playSound(g.world(), "purchase");
    g.quit();
    ASSERT_TRUE(g.boot("EndlessSpace", err)) << err;
    EXPECT_EQ(g.world().sounds(), mine.get());
    playSound(g.world(), "shot");
  }
  EXPECT_EQ(mine->describe(), "purchase shot");
}

}  // namespace
}  // namespace mv
