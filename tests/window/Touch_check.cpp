// Touch_check.cpp — the real window on an X server, pressed where no button of the scenes lies:
// the steering pads of a window taller than 9:16, drawn on through the bar below the play area
// down to the window's edge, where a finger steers as on the pads themselves; and the sound
// switch in the top strip's corner, which a click or a tap switches as M and the settings'
// "Ton" do, and which answers the pointer as a button does.
#include "window/WindowTest.h"

#include "platform/render/UiLayout.h"
#include "platform/ui/Text.h"

namespace mv {
namespace {

/// A finger at a point of the window, bars included (touch() takes points of the play area).
void touchWindowAt(GameWindow& window, Uint32 type, SDL_FingerID finger, Vec2 at) {
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window.sdlWindow(), &ww, &wh);
  touch(window, type, finger, Renderer::toReference(Renderer::viewport(ww, wh), at.x, at.y));
}

TEST_F(GameWindowTest, OnATallWindowThePadsReachTheBottomEdgeAndAFingerThereSteers) {
  start("EndlessSpace", {}, 540, 1100);
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window_->sdlWindow(), &ww, &wh);
  ASSERT_EQ(ww, 540);
  ASSERT_EQ(wh, 1100);
  const Viewport vp = Renderer::viewport(ww, wh);
  ASSERT_EQ(wh - vp.y - vp.h, 70) << "no bar below the play area";
  GameObject* player = world().findWithTag("Spieler");
  ASSERT_NE(player, nullptr);
  const auto x = [&] { return player->transform().position().x; };
  const UiBox left = Renderer::leftPad(), right = Renderer::rightPad();
  const Vec2 underLeft{270.0f + left.cx, static_cast<float>(wh - 6)};  // a finger at the window's bottom edge
  const Vec2 underRight{270.0f + right.cx, static_cast<float>(wh - 6)};
  const Vec2 between{270.0f, static_cast<float>(wh - 6)};
  const auto px = [](Vec2 p) { return std::pair{static_cast<int>(p.x), static_cast<int>(p.y)}; };

  // the pads show in the bar below, between them only their strip; the bar above stays black
  const Picture run = picture("window-tall-run");
  const auto [lx, ly] = px(underLeft);
  const auto [gx, gy] = px(between);
  const int idle = brightness(run.at(lx, ly));
  EXPECT_GT(idle, brightness(run.at(gx, gy)) + 20) << "no pad at the bottom edge";
  EXPECT_EQ(distance(run.at(lx, vp.y / 2), {0, 0, 0, 255}), 0) << "something is drawn in the bar above";

  // a finger at the bottom edge under the left pad steers left and lights the pad there
  const float x0 = x();
  touchWindowAt(*window_, SDL_FINGERDOWN, 5, underLeft);
  frames(10);
  EXPECT_FLOAT_EQ(world().input().axis(Axis::Touch), -1.0f) << "the bar below the left pad does not steer";
  EXPECT_LT(x(), x0 - 0.1f);
  EXPECT_GT(brightness(picture("window-tall-run-held").at(lx, ly)), idle + 20) << "held, the pad does not light at the edge";
  touchWindowAt(*window_, SDL_FINGERUP, 5, underLeft);
  frames(2);
  // under the right pad right; between the pads nothing
  const float x1 = x();
  touchWindowAt(*window_, SDL_FINGERDOWN, 6, underRight);
  frames(10);
  EXPECT_FLOAT_EQ(world().input().axis(Axis::Touch), 1.0f) << "the bar below the right pad does not steer";
  EXPECT_GT(x(), x1 + 0.1f);
  touchWindowAt(*window_, SDL_FINGERUP, 6, underRight);
  touchWindowAt(*window_, SDL_FINGERDOWN, 7, between);
  frames(3);
  EXPECT_FLOAT_EQ(world().input().axis(Axis::Touch), 0.0f) << "the gap between the pads steers";
  touchWindowAt(*window_, SDL_FINGERUP, 7, between);
  frames(2);

  // back in the menu, the bar below is black again
  key(XK_Escape);
  click("RunScreen/PausePanel/MainMenuButton");
  frames(3);
  ASSERT_EQ(world().sceneName(), "Mainmenu");
  EXPECT_EQ(distance(picture("window-tall-menu").at(lx, ly), {0, 0, 0, 255}), 0) << "the pads stayed in the bar";
}

TEST_F(GameWindowTest, TheSoundSwitchInTheCornerIsPressedByAClickOrATapAsMAndTheSettingsAre) {
  start("Mainmenu");
  const UiBox box = UiLayout::speakerBox();
  const Vec2 at = window_->windowPoint({box.cx, box.cy});
  const Vec2 face = window_->windowPoint({box.cx - box.hw + 6.0f, box.cy + box.hh - 6.0f});  // clear of the speaker
  const Vec2 nothing = window_->windowPoint({-230.0f, -440.0f});
  const auto faceIn = [&](const char* name) {
    return picture(name).at(static_cast<int>(std::lround(face.x)), static_cast<int>(std::lround(face.y)));
  };
  const auto muted = [&] { return game_->sounds().muted(); };
  ASSERT_FALSE(muted());
  moveTo(nothing);
  const Picture loud = picture("window-speaker-on");
  const Rgba idle = loud.at(static_cast<int>(std::lround(face.x)), static_cast<int>(std::lround(face.y)));

  // lighter under the mouse, darker held; the sound goes when the button is let go on it
  moveTo(at);
  EXPECT_GT(brightness(faceIn("window-speaker-hover")), brightness(idle) + 30) << "the switch does not light under the mouse";
  mouseButton(true);
  EXPECT_LT(brightness(faceIn("window-speaker-held")), brightness(idle)) << "the switch does not darken held down";
  EXPECT_FALSE(muted()) << "the switch pressed on the way down";
  mouseButton(false);
  EXPECT_TRUE(muted()) << "a click on the speaker did not mute";
  EXPECT_TRUE(game_->preferences().values().muted) << "the speaker is not the settings' switch";
  moveTo(nothing);
  EXPECT_GT(changedShare(loud, picture("window-speaker-off")) * loud.w * loud.h, 60) << "muted, the speaker looks the same";

  // slid off before it lets go: nothing
  moveTo(at);
  mouseButton(true);
  moveTo(nothing);
  mouseButton(false);
  EXPECT_TRUE(muted()) << "a press slid off the speaker still switched";

  // a finger's tap switches it back, the same as M
  touch(*window_, SDL_FINGERDOWN, 3, {box.cx, box.cy});
  frames(2);
  touch(*window_, SDL_FINGERUP, 3, {box.cx, box.cy});
  frames(3);
  EXPECT_FALSE(muted()) << "a tap on the speaker did not switch the sound on";
  pointAtWindow();
  key(XK_m);
  EXPECT_TRUE(muted());

  // over a modal panel too, and the settings' row says what the speaker did
  click("MenuPanel/ShowSettingsPanel");
  ASSERT_TRUE(showing("SettingsPanel"));
  const Text* row = findPath("SettingsPanel/TonUmschalten")->getComponent<Text>();
  EXPECT_EQ(row->text, "Ton: aus");
  clickAt(at);
  EXPECT_FALSE(muted());
  EXPECT_EQ(row->text, "Ton: an") << "the speaker and the settings' row are not one switch";
  key(XK_Escape);
  click("MenuPanel/ShowSeasonPanel");
  click("SeasonPanel/ShowSeason1PassPanel");
  ASSERT_TRUE(showing("BuySeasonPassPanel"));
  clickAt(at);
  EXPECT_TRUE(muted()) << "below a modal panel's dimming the speaker does not switch";
}

}  // namespace
}  // namespace mv
