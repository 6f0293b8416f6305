// The reward codes' counters are the player's: the panel's field CodeNumbers is what its scene or
// a script set until the panel starts, the stored counts from then on, and a counter set after the
// start is what the next frame stores and the next redemption sees.
#include <gtest/gtest.h>

#include <sstream>

#include "support/RunScript.h"

namespace mv {
namespace {

struct Case {
  const char* what;
  const char* lines;  // between "boot Mainmenu" and the checks
  const char* numbers, *stored;  // CodeNumbers after one frame, "Tirovell" in the store
  const char* answer;            // to typing the second code
};
const Case kCases[] = {
    {"nothing set", "frames 1\n", "[0, 0]", "0", "Code Tirovell eingelöst! Glückwunsch, du erhählst 100 Monde."},
    {"set before the start: the fallback of loading", "set RewardCode RewardCode CodeNumbers [0, 1]\nframes 1\n",
     "[0, 1]", "1", "Code bereits eingelöst!"},
    {"set after the start", "frames 1\nset RewardCode RewardCode CodeNumbers [0, 1]\nframes 1\n", "[0, 1]", "1",
     "Code bereits eingelöst!"},
    {"the store wins over the scene at the start",
     "store set Tirovell 1\nset RewardCode RewardCode CodeNumbers [0, 0]\nframes 1\n", "[0, 1]", "1",
     "Code bereits eingelöst!"},
    {"a hand edit of the store after the start: memory wins in the next frame",
     "frames 1\nstore set Tirovell 1\nframes 1\n", "[0, 0]", "0",
     "Code Tirovell eingelöst! Glückwunsch, du erhählst 100 Monde."},
};

TEST(RewardCounters, AreTheScenesUntilTheStartThenThePlayersAndSavedInTheNextFrame) {
  for (const Case& c : kCases) {
    std::ostringstream script;
    script << "boot Mainmenu\n"
           << c.lines << "expect field RewardCode RewardCode CodeNumbers = " << c.numbers << "\n"
           << "expect store Tirovell = " << c.stored << "\n"
           << "click ShowRewardCodePanel\ntype CodeText Tirovell\nclick RewardButton\n"
           << "expect label OutputText = \"" << c.answer << "\"\n"
           << "frames 1\nexpect store Tirovell = 1\n";
    const test::ScriptRun run = test::runScript(script.str());
    EXPECT_EQ(run.failed, 0) << c.what << "\n" << run.out;
    EXPECT_EQ(run.passed, 4) << c.what << "\n" << run.out;
  }
}

}  // namespace
}  // namespace mv
