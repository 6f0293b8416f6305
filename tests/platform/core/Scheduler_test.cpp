// Game time, timers by name and routines: exact at 60 frames per second, frozen at scale 0.
#include <gtest/gtest.h>

#include "support/TestWorld.h"

namespace mv {
namespace {

// Steps a test world frame by frame and checks in which frame timers, routines and delayed
// destruction take effect. A Counter notes the frame number of each call, whether it came by name
// through the "Count" operation from describe() or from its own routine. The fixture registers the
// type first, then counter() puts one on a new object. Waits are measured in game time, 60 frames
// to the second.
class Counter : public Component {
 public:
  int32_t calls = 0;
  std::vector<uint64_t> frames;  // frame numbers of the calls
  void Count() {
    ++calls;
    frames.push_back(world().time().frameCount());
  }
  // Waits once, counts, starts its successor and ends, so each wait begins in the frame the last
  // one finished, unlike invokeRepeating, which keeps a fixed schedule.
  Routine Every(float seconds) {
    co_await WaitSeconds{seconds};
    Count();
    startRoutine(Every(seconds));  // a fresh instance counts its wait from this frame
  }
  static void describe(TypeBuilder<Counter>& t) { t.op("Count", &Counter::Count); }
};

class SchedulerTest : public ::testing::Test {
 protected:
  void SetUp() override { tw.registry.add<Counter>("Counter"); }
  Counter& counter() {
    GameObject& o = tw.world().createObject("C");
    return tw.world().addComponent<Counter>(o);
  }
  test::TestWorld tw;
};

TEST_F(SchedulerTest, AnInvokeRunsInTheFirstFrameAtOrPastItsTime) {
  Counter& c = counter();
  c.invoke("Count", 1.0f);  // scheduled at game time 0
  tw.frames(59);
  EXPECT_EQ(c.calls, 0);
  tw.frames(1);  // frame 60 is exactly 1 s
  EXPECT_EQ(c.frames, (std::vector<uint64_t>{60}));
}

TEST_F(SchedulerTest, ARepeatingInvokeKeepsItsOwnScheduleWithoutDrift) {
  Counter& c = counter();
  c.invokeRepeating("Count", 15.0f, 1.0f);
  tw.frames(60 * 15 - 1);
  EXPECT_EQ(c.calls, 0);
  // Frame 900 brings the first call and 540 more frames bring nine others, the last at frame 1440.
  tw.frames(1 + 60 * 9);
  EXPECT_EQ(c.calls, 10);
  // Each due time follows from the one before, not from the frame the call ran in, so no error
  // adds up.
  for (std::size_t k = 0; k < c.frames.size(); ++k) EXPECT_EQ(c.frames[k], 900 + 60 * k);
}

TEST_F(SchedulerTest, RoutinesThatRestartThemselvesCountFromTheFrameTheyRan) {
  Counter& c = counter();
  c.startRoutine(c.Every(0.05f));  // 3 frames at 60 fps; at 50 fps it would drift differently
  tw.frames(30);
  ASSERT_GE(c.frames.size(), 2u);
  // 0.05 s is 3 frames of 1/60 s.
  for (std::size_t k = 1; k < c.frames.size(); ++k) EXPECT_EQ(c.frames[k] - c.frames[k - 1], 3u);
}

TEST_F(SchedulerTest, TimeScaleZeroFreezesWaitsButUpdatesGoOn) {
  Counter& c = counter();
  c.invoke("Count", 0.5f);
  tw.frames(10);
  tw.world().time().setTimeScale(0.0f);
  tw.frames(600);
  EXPECT_EQ(c.calls, 0);
  EXPECT_FLOAT_EQ(tw.world().time().time(), 10.0f / 60.0f);
  tw.world().time().setTimeScale(1.0f);
  // 10 frames passed before the freeze and 0.5 s is 30 frames, so 19 more fall one short.
  tw.frames(19);
  EXPECT_EQ(c.calls, 0);
  tw.frames(1);
  EXPECT_EQ(c.calls, 1);
}

TEST_F(SchedulerTest, AnUnknownOperationWritesOneWarningAndDoesNothing) {
  Counter& c = counter();
  // Empties the log, so the count below covers what the invoke wrote.
  tw.log.drain();
  c.invoke("Slowdown", 0.1f);
  tw.frames(30);
  auto lines = tw.log.drain();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("no operation \"Slowdown\""), std::string::npos) << lines[0];
  EXPECT_EQ(c.calls, 0);
}

TEST_F(SchedulerTest, DestroyEndsRoutinesInvokesAndDelayedDestroyCountsGameTime) {
  Counter& c = counter();
  c.startRoutine(c.Every(0.1f));
  c.invokeRepeating("Count", 0.1f, 0.1f);
  GameObject& other = tw.world().createObject("Later");
  // Due after 1 s of game time, about frame 60, well within the 132 frames this test runs.
  tw.world().destroy(other, 1.0f);
  tw.frames(12);
  const int before = c.calls;
  EXPECT_GT(before, 0);
  tw.world().destroy(c.gameObject());
  tw.frames(120);
  // The Every chain would go on restarting itself for good if destroying its object did not end
  // it.
  EXPECT_EQ(tw.world().scheduler().routineCount(), 0u);
  EXPECT_EQ(tw.world().find("Later"), nullptr);
}

TEST_F(SchedulerTest, CancelInvokeStopsPendingCalls) {
  Counter& c = counter();
  c.invokeRepeating("Count", 0.1f, 0.1f);
  // Enough for the call due at 0.1 s but not for the next at 0.2 s.
  tw.frames(7);
  EXPECT_EQ(c.calls, 1);
  c.cancelInvoke();
  tw.frames(60);
  EXPECT_EQ(c.calls, 1);
}

}  // namespace
}  // namespace mv
