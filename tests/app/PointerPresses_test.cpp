// What the mouse and the fingers press: a button counts where the pointer lets go inside the
// button it came down on; one that presses on the way down counts there and only there; pads
// are held while their finger is down; several fingers are told apart.
#include <gtest/gtest.h>

#include "app/desktop/PointerPresses.h"

namespace mv {
namespace {

constexpr ObjectId kShop{3, 1}, kBack{4, 1}, kFire{5, 1}, kNone{};

PointerPresses::Under on(ObjectId button, bool onDown = false) { return {0, button, onDown}; }

TEST(PointerPresses, AButtonPressesWhereThePointerLetsGoInsideIt) {
  struct Case {
    const char* what;
    ObjectId upOver;
    std::optional<ObjectId> pressed;
  };
  const Case cases[] = {
      {"let go inside", kShop, kShop},
      {"slid off onto nothing", kNone, std::nullopt},
      {"slid onto another button", kBack, std::nullopt},
  };
  for (const Case& c : cases) {
    PointerPresses p;
    EXPECT_EQ(p.down(PointerPresses::kMouse, on(kShop)), std::nullopt) << c.what << ": pressed on the way down";
    EXPECT_EQ(p.pressedLook(), kShop) << c.what;
    p.moved(PointerPresses::kMouse, c.upOver);
    EXPECT_EQ(p.pressedLook(), c.upOver == kShop ? kShop : kNone) << c.what << ": the held look follows the pointer";
    EXPECT_EQ(p.up(PointerPresses::kMouse, c.upOver), c.pressed) << c.what;
    EXPECT_EQ(p.pressedLook(), kNone) << c.what;
    EXPECT_EQ(p.up(PointerPresses::kMouse, c.upOver), std::nullopt) << c.what << ": a second release pressed again";
  }
}

TEST(PointerPresses, AButtonThatPressesOnTheWayDownPressesOnceWhileAnotherFingerSteers) {
  PointerPresses p;
  EXPECT_EQ(p.down(7, {+1, kNone, false}), std::nullopt);
  EXPECT_TRUE(p.padHeld(+1));
  EXPECT_EQ(p.down(8, on(kFire, true)), kFire) << "the shot leaves as the finger lands";
  EXPECT_EQ(p.up(8, kFire), std::nullopt) << "and not again as it lifts";
  EXPECT_TRUE(p.padHeld(+1)) << "the steering finger is still down";
  EXPECT_FALSE(p.padHeld(-1));
  EXPECT_EQ(p.up(7, kNone), std::nullopt);
  EXPECT_FALSE(p.padHeld(+1));
}

TEST(PointerPresses, LettingGoOfEverythingPressesNothing) {
  PointerPresses p;
  p.down(PointerPresses::kMouse, on(kShop));
  p.down(3, {-1, kNone, false});
  p.letGo();
  EXPECT_FALSE(p.padHeld(-1));
  EXPECT_EQ(p.pressedLook(), kNone);
  EXPECT_EQ(p.up(PointerPresses::kMouse, kShop), std::nullopt) << "a release after the window lost the focus";
}

}  // namespace
}  // namespace mv
