// FocusMove_test.cpp — where the keys' and the gamepad's focus goes: reading order over a
// menu's column and a shop's rows, the arrows' nearest box that way, the ends.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/render/FocusMove.h"

namespace mv {
namespace {

// A shop-like screen (y up): a title button, then rows of two (buy, wear), then "Zurück".
//   0 title      (0, 300)
//   1 buy A     (-100, 200)   2 wear A (100, 200)
//   3 buy B     (-100, 120)   4 wear B (100, 122)   (a row need not be level to the pixel)
//   5 back        (0, -300)
const std::vector<UiBox> kShop = {
    {0, 300, 120, 25}, {-100, 200, 80, 25}, {100, 200, 80, 25}, {-100, 120, 80, 25}, {100, 122, 80, 25}, {0, -300, 90, 25},
};

TEST(FocusMove, ReadingOrderIsRowsFromTheTopEachFromTheLeft) {
  // made in another order than they are read
  const std::vector<UiBox> shuffled = {kShop[5], kShop[4], kShop[0], kShop[2], kShop[3], kShop[1]};
  const std::vector<std::size_t> order = readingOrder(shuffled);
  EXPECT_EQ(order, (std::vector<std::size_t>{2, 5, 3, 4, 1, 0}));
}

TEST(FocusMove, StepsFromEachPlace) {
  struct Case {
    std::optional<std::size_t> from;
    FocusStep step;
    std::optional<std::size_t> to;
    const char* what;
  };
  const Case cases[] = {
      {std::nullopt, FocusStep::Next, 0, "no focus yet: Tab lands on the first"},
      {std::nullopt, FocusStep::Down, 0, "no focus yet: an arrow lands on the first too"},
      {std::nullopt, FocusStep::Previous, 5, "no focus yet: Shift+Tab lands on the last"},
      {99, FocusStep::Next, 0, "a focus that is gone counts as none"},
      {0, FocusStep::Next, 1, "Tab: the next in reading order"},
      {1, FocusStep::Next, 2, "Tab: along the row"},
      {2, FocusStep::Next, 3, "Tab: to the next row's first"},
      {5, FocusStep::Next, 0, "Tab wraps to the first"},
      {0, FocusStep::Previous, 5, "Shift+Tab wraps to the last"},
      {1, FocusStep::Down, 3, "down: straight below, not the nearer one aside"},
      {2, FocusStep::Down, 4, "down from the right column stays in it"},
      {3, FocusStep::Right, 4, "right: the neighbour on a row that is not quite level"},
      {4, FocusStep::Left, 3, "left: back"},
      {3, FocusStep::Down, 5, "down from the last row: the button below, off to the side"},
      {0, FocusStep::Up, 0, "nothing above: the focus stays"},
      {1, FocusStep::Left, 1, "nothing to the left: the focus stays"},
      {5, FocusStep::Up, 3, "up from the bottom: the nearest above (the left one on a tie)"},
  };
  for (const Case& c : cases) EXPECT_EQ(moveFocus(kShop, c.from, c.step), c.to) << c.what;
}

TEST(FocusMove, NoButtonsNoFocus) {
  EXPECT_EQ(moveFocus({}, std::nullopt, FocusStep::Next), std::nullopt);
  EXPECT_EQ(moveFocus({}, 0, FocusStep::Down), std::nullopt);
}

}  // namespace
}  // namespace mv
