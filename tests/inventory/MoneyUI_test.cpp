// The player level from experience: trunc(sqrtf(XP) * 0.1f) in single precision.
#include <gtest/gtest.h>

#include "inventory/MoneyUI.h"

namespace mv {
namespace {

TEST(MoneyUI, LevelFollowsExperienceInSinglePrecision) {
  // The edges sit on both sides of a step: 99 stays at 0 while 100 gives sqrt 10 * 0.1 = 1.
  // Negative experience counts as level 0.
  const std::pair<int32_t, int32_t> cases[] = {
      {0, 0},          {99, 0},        {100, 1},        {399, 1},          {400, 2},       {899, 2},
      {900, 3},        {1000, 3},      {9999, 9},       {10000, 10},       {-1, 0},        {INT32_MIN, 0},
      {16777216, 409}, {INT32_MAX, 4634}};
  for (auto [xp, level] : cases) EXPECT_EQ(MoneyUI::levelFor(xp), level) << "XP " << xp;
}

TEST(MoneyUI, TheLevelIsExactlyTheIntegerRootOverTenBelowTwoToTheTwentyFour) {
  // Up to 100 * 399 * 399 = 15920100, below 2^24 = 16777216, each int converts to float exactly.
  for (int32_t l = 1; l < 400; ++l) {
    EXPECT_EQ(MoneyUI::levelFor(100 * l * l), l);
    EXPECT_EQ(MoneyUI::levelFor(100 * l * l - 1), l - 1);
  }
}

}  // namespace
}  // namespace mv
