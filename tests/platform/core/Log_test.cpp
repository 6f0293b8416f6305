// The debug log: what it keeps since the last drain, in order, and what it knows was written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Log.h"

namespace mv {
namespace {

// Lines written every frame (a speed, a count) among others: each is known since the last
// drain however often and in whatever order it came, and none is known after the drain.
TEST(Log, KnowsEveryLineSinceTheLastDrainHoweverOftenItCame) {
  Log log(8);
  const std::vector<std::string> lines = {"0.025", "2", "", "0.025", "2", "a", "b", "c", "d", "e", "0.025", "", "2"};
  for (const std::string& l : lines) log.write(l);
  for (const std::string& l : lines) EXPECT_TRUE(log.containsSinceDrain(l)) << '"' << l << '"';
  EXPECT_FALSE(log.containsSinceDrain("f"));
  std::size_t dropped = 0;
  const std::vector<std::string> kept = log.drain(&dropped);
  EXPECT_EQ(dropped, lines.size() - 8);
  EXPECT_EQ(kept, std::vector<std::string>(lines.end() - 8, lines.end()));
  for (const std::string& l : lines) EXPECT_FALSE(log.containsSinceDrain(l)) << '"' << l << '"';
  // the same lines again after the drain are known again
  log.write("2");
  log.write("");
  EXPECT_TRUE(log.containsSinceDrain("2"));
  EXPECT_TRUE(log.containsSinceDrain(""));
  EXPECT_FALSE(log.containsSinceDrain("0.025"));
  EXPECT_EQ(log.drain(), (std::vector<std::string>{"2", ""}));
}

TEST(Log, AnEmptyLineIsKnownOnlyOnceWritten) {
  Log log;
  log.write("x");
  EXPECT_FALSE(log.containsSinceDrain(""));
  log.write("");
  EXPECT_TRUE(log.containsSinceDrain(""));
}

}  // namespace
}  // namespace mv
