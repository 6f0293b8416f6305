// HideAfter: a caption that goes away by itself after so many seconds of real time, whatever
// the game's time does, and a file that gives it no sensible time does not load.
#include <gtest/gtest.h>

#include <ostream>  // Required for: std::ostream

#include "platform/ui/HideAfter.h"
#include "support/TestWorld.h"

namespace mv {
namespace {

constexpr const char* kCaption = R"({"objects": [
  {"name": "Caption", "components": [{"type": "HideAfter", "seconds": 2.5}],
   "children": [{"name": "Line", "components": [{"type": "Text", "text": "Level 3"}]}]}]})";

class HideAfterClock : public ::testing::TestWithParam<float> {};

// The scene's first frame starts it; 2.5 s of real time later (150 frames at 60 per second) it is
// gone, with its children, at any time scale — frozen time included.
TEST_P(HideAfterClock, HidesOnceTheRealTimeHasPassed) {
  test::TestWorld tw;
  tw.scene("S", kCaption);
  ASSERT_TRUE(tw.load("S")) << tw.lastError;
  tw.world().time().setTimeScale(GetParam());
  GameObject* caption = tw.world().find("Caption");
  GameObject* line = tw.world().find("Line");
  ASSERT_NE(caption, nullptr);
  tw.frames(1);  // start()
  tw.frames(149);
  EXPECT_TRUE(caption->activeSelf()) << "gone before its time";
  EXPECT_TRUE(line->activeInHierarchy());
  tw.frames(1);
  EXPECT_FALSE(caption->activeSelf()) << "still there after 2.5 s of real time";
  EXPECT_FALSE(line->activeInHierarchy());
  if (GetParam() == 0.0f) {
    EXPECT_EQ(tw.world().time().now(), 0) << "the game's time was meant to stand still";
  }
}

INSTANTIATE_TEST_SUITE_P(TimeScales, HideAfterClock, ::testing::Values(1.0f, 0.0f, 0.5f));

// Hidden in the file, it counts from when it is first shown; once it has hidden its object, a
// later show is left alone.
TEST(HideAfter, CountsFromItsFirstShowAndHidesOnlyOnce) {
  test::TestWorld tw;
  tw.scene("S", R"({"objects": [
    {"name": "Hint", "active": false, "components": [{"type": "HideAfter", "seconds": 1}]}]})");
  ASSERT_TRUE(tw.load("S")) << tw.lastError;
  GameObject* hint = tw.world().find("Hint");
  tw.frames(120);
  hint->setActive(true);
  tw.frames(60);
  EXPECT_TRUE(hint->activeSelf()) << "counted the time it was hidden";
  tw.frames(1);
  EXPECT_FALSE(hint->activeSelf());
  hint->setActive(true);
  tw.frames(120);
  EXPECT_TRUE(hint->activeSelf()) << "hid a second time";
}

struct BadSeconds {
  const char* value;
  const char* message;
};
void PrintTo(const BadSeconds& b, std::ostream* os) { *os << b.value; }

class HideAfterBadSeconds : public ::testing::TestWithParam<BadSeconds> {};

TEST_P(HideAfterBadSeconds, IsALoadErrorNamingFileObjectAndField) {
  test::TestWorld tw;
  tw.scene("Bad", std::string(R"({"objects": [{"name": "Caption", "components": [{"type": "HideAfter", "seconds": )") +
                      GetParam().value + "}]}]}");
  EXPECT_FALSE(tw.load("Bad"));
  for (const std::string& part : {std::string("scenes/Bad.json"),
                                 std::string("object \"Caption\", component HideAfter, field \"seconds\": ") +
                                     GetParam().message})
    EXPECT_NE(tw.lastError.find(part), std::string::npos) << tw.lastError;
}

INSTANTIATE_TEST_SUITE_P(
    Values, HideAfterBadSeconds,
    ::testing::Values(BadSeconds{"0", "must be more than 0 seconds, got 0"},
                      BadSeconds{"-2.5", "must be more than 0 seconds, got -2.5"},
                      BadSeconds{"\"2.5\"", "expected a number of seconds above 0, got \"2.5\""},
                      BadSeconds{"null", "expected a number of seconds above 0, got null"}));

}  // namespace
}  // namespace mv
