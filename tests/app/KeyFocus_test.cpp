// The keys' focus comes back to the button that opened a panel once that panel closes, through
// panels opened one from another; a mouse or a finger forgets all of it.
#include <gtest/gtest.h>

#include "app/desktop/KeyFocus.h"

namespace mv {
namespace {

constexpr ObjectId kPlay{1, 1}, kShop{2, 1}, kQuit{3, 1}, kSkins{4, 1}, kBack{5, 1}, kBuy{6, 1};

/// A column of buttons, top to bottom.
KeyFocus::Targets column(std::initializer_list<ObjectId> ids) {
  KeyFocus::Targets t;
  float y = 300;
  for (ObjectId id : ids) t.push_back({id, UiBox{0, y -= 80, 60, 20}});
  return t;
}

TEST(KeyFocus, TheFocusComesBackToWhatOpenedEachPanelAsItCloses) {
  const KeyFocus::Targets menu = column({kPlay, kShop, kQuit}), shop = column({kSkins, kBack}), skins = column({kBuy});
  KeyFocus f;
  f.move(menu, FocusStep::Next);
  f.move(menu, FocusStep::Next);
  ASSERT_EQ(f.current(), kShop);
  f.pressed();  // "Shop" opens the shop
  f.settle(shop);
  EXPECT_FALSE(f.current() == kSkins) << "the focus jumped into the new panel by itself";
  f.move(shop, FocusStep::Next);
  EXPECT_EQ(f.current(), kSkins) << "Tab in the new panel starts at its first button";
  f.pressed();  // "Skins" opens the skins
  f.settle(skins);
  f.settle(shop);  // the skins closed
  EXPECT_EQ(f.current(), kSkins);
  f.settle(menu);  // the shop closed
  EXPECT_EQ(f.current(), kShop);
}

TEST(KeyFocus, APressThatChangesNothingOnScreenKeepsTheFocusAndRemembersNothing) {
  const KeyFocus::Targets menu = column({kPlay, kShop, kQuit}), shop = column({kSkins, kBack});
  KeyFocus f;
  f.set(kPlay);
  f.pressed();
  f.settle(menu);  // a volume step: the same panel
  EXPECT_EQ(f.current(), kPlay);
  f.set(kSkins);  // elsewhere, later
  f.settle(menu);
  EXPECT_EQ(f.current(), kSkins) << "a press that opened nothing was remembered as a way back";
}

TEST(KeyFocus, AMouseTakesOverAndForgetsTheWayBack) {
  const KeyFocus::Targets menu = column({kPlay, kShop, kQuit}), shop = column({kSkins, kBack});
  KeyFocus f;
  f.set(kShop);
  f.pressed();
  f.settle(shop);
  f.drop();
  f.settle(menu);
  EXPECT_EQ(f.current(), ObjectId{}) << "the focus came back after the mouse took over";
}

}  // namespace
}  // namespace mv
