// GameWindow_check.cpp — the real window on a real X server (Xvfb): the X server's test
// extension moves the pointer, clicks and presses keys as a player would, and the pictures are
// read back from the server, so this covers SDL's event path, the letterbox mapping and what
// is actually shown. Run through `xvfb-run` by ctest; the pictures land in the working folder.
// The window's state file goes to a temporary XDG_STATE_HOME, never the real home. The fixture
// is window/WindowTest.h; touch, the steering pads and the sound switch are Touch_check.cpp.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "window/WindowTest.h"

extern char** environ;

namespace mv {
namespace {

using test::EnvVar;

TEST_F(GameWindowTest, MenuIsDrawnAndAClickOpensTheShop) {
  start("Mainmenu", {{"Monde", 1250}});
  const Picture menu = picture("window-menu");
  ASSERT_EQ(menu.w, 540);
  ASSERT_EQ(menu.h, 960);
  EXPECT_GT(distinctColours(menu), 40u) << "the menu looks blank";

  click("MenuPanel/ShowShopSelectorPanel");
  EXPECT_TRUE(showing("ShopSelectorPanel"));
  EXPECT_FALSE(showing("MenuPanel"));
  const Picture selector = picture("window-shop-selector");
  EXPECT_GT(changedShare(menu, selector), 0.02) << "the picture did not change with the panel";

  click("ShopSelectorPanel/ShowShopPanel");
  EXPECT_TRUE(showing("ShopPanel"));
  const Picture shop = picture("window-shop");
  EXPECT_GT(changedShare(selector, shop), 0.02);
  EXPECT_GT(distinctColours(shop), 40u);
}

// A menu left alone is drawn once: no frame shows it again, and what the server shows stays the
// menu. Covered by another window and uncovered, it is drawn again.
TEST_F(GameWindowTest, AMenuLeftAloneIsShownOnceAndStaysOnScreen) {
  start("Mainmenu");
  const Picture shownFirst = picture("window-idle-first");
  const uint64_t shown = window_->presentedFrames();
  EXPECT_GT(shown, 0u);
  frames(30);
  EXPECT_EQ(window_->presentedFrames(), shown) << "the menu, left alone, was drawn again";
  frames(3 * 60);
  const Picture idle = picture("window-idle-later");
  EXPECT_EQ(window_->presentedFrames(), shown);
  EXPECT_LT(changedShare(shownFirst, idle), 0.001) << "the picture on screen went while nothing was drawn";
  EXPECT_GT(distinctColours(idle), 40u);

  int x = 0, y = 0;
  Window child = 0;
  XTranslateCoordinates(display_, xwindow_, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.background_pixel = BlackPixel(display_, DefaultScreen(display_));
  const Window cover = XCreateWindow(display_, DefaultRootWindow(display_), x, y, shownFirst.w, shownFirst.h, 0,
                                     CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel,
                                     &attributes);
  XMapRaised(display_, cover);
  XSync(display_, False);
  frames(5);
  XDestroyWindow(display_, cover);
  XSync(display_, False);
  frames(5);
  EXPECT_GT(window_->presentedFrames(), shown) << "uncovered, the window was not drawn again";
  const Picture uncovered = picture("window-idle-uncovered");
  EXPECT_LT(changedShare(shownFirst, uncovered), 0.001) << "uncovered, the window does not show the menu";
}

TEST_F(GameWindowTest, EquippedSkinIsWhereThePlayerIs) {
  start("EndlessSpace", {{"Skin1", 1}, {"Skin1Sel", 1}});
  GameObject* player = world().find("Skin1(Clone)");
  ASSERT_NE(player, nullptr) << "the loadout did not put the bought skin on";
  const Shape* look = player->getComponent<Shape>();
  ASSERT_NE(look, nullptr);
  const Rgba fill = toRgba(look->fill);

  const Picture run = picture("window-run");
  const Vec2 at = window_->windowPointOfWorld(player->transform().position().xy());
  const int cx = static_cast<int>(std::lround(at.x)), cy = static_cast<int>(std::lround(at.y));
  ASSERT_TRUE(cx > 0 && cx < run.w && cy > 0 && cy < run.h) << "the player is off screen";
  // most of the planet's face is its own colour (craters and shading cover the rest)
  const int r = 12;
  int near = 0, all = 0;
  for (int y = cy - r; y <= cy + r; ++y)
    for (int x = cx - r; x <= cx + r; ++x)
      if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) {
        ++all;
        if (distance(run.at(x, y), fill) < 90) ++near;
      }
  EXPECT_GT(near * 2, all) << near << " of " << all << " pixels at the player are near the skin's colour";
  // and that colour is not everywhere: it is the planet, not the background
  int far = 0;
  for (int x = 10; x < run.w; x += 20)
    if (distance(run.at(x, 20), fill) < 90) ++far;
  EXPECT_LT(far, 5);
}

TEST_F(GameWindowTest, RunPausesWithEscapeAndGoesBackToTheMenu) {
  start("Mainmenu");
  click("MenuPanel/PlayButton");
  ASSERT_TRUE(showing("LevelSelectPanel"));
  click("LevelSelectPanel/EndlessSpaceButton");
  frames(3);
  ASSERT_EQ(world().sceneName(), "EndlessSpace");
  const Picture running = picture("window-run-start");

  // every frame in which the run moved on is drawn and shown (one between two physics steps,
  // with nothing moved, need not be)
  const GameObject* player = world().find("Planet(Clone)");
  ASSERT_NE(player, nullptr);
  int moved = 0;
  for (int i = 0; i < 30; ++i) {
    const float y = player->transform().position().y;
    const uint64_t shown = window_->presentedFrames();
    ASSERT_TRUE(window_->step());
    if (player->transform().position().y == y) continue;
    ++moved;
    EXPECT_EQ(window_->presentedFrames(), shown + 1) << "frame " << i << " of the run was not shown";
  }
  EXPECT_GT(moved, 20);

  key(XK_Escape);
  EXPECT_TRUE(showing("RunScreen/PausePanel")) << "Escape did not pause";
  const Picture paused = picture("window-paused");
  EXPECT_GT(changedShare(running, paused), 0.02);
  const uint64_t pausedShown = window_->presentedFrames();
  frames(30);
  EXPECT_EQ(window_->presentedFrames(), pausedShown) << "the paused run, left alone, was drawn again";
  EXPECT_LT(changedShare(paused, picture("window-paused-later")), 0.001);

  key(XK_Escape);
  EXPECT_FALSE(showing("RunScreen/PausePanel")) << "Escape did not resume";
  key(XK_m);
  EXPECT_TRUE(game_->sounds().muted()) << "M did not mute";
  key(XK_m);
  EXPECT_FALSE(game_->sounds().muted());
  key(XK_Escape);
  click("RunScreen/PausePanel/MainMenuButton");
  frames(3);
  EXPECT_EQ(world().sceneName(), "Mainmenu");
}

TEST_F(GameWindowTest, KeysWalkTheButtonsOfThePanelOnTopWithARingAndEnterPresses) {
  start("Mainmenu");
  pointAtWindow();
  EXPECT_EQ(window_->focusedButton(), nullptr) << "no focus before a key asks for one";
  const auto focusName = [&] {
    const GameObject* f = window_->focusedButton();
    return f ? f->name() : std::string("(none)");
  };
  key(XK_Tab);
  EXPECT_EQ(focusName(), "PlayButton") << "Tab starts at the first button";

  // the ring shows just outside the focused button, and goes with the focus
  const GameObject* play = findPath("MenuPanel/PlayButton");
  const UiBox box = window_->renderer().buttonBox(*play);
  const Vec2 rim = window_->windowPoint({box.cx, box.cy + box.hh + 2.5f});
  const Picture ringed = picture("window-focus-ring");
  const Rgba ring{255, 211, 77, 255};
  EXPECT_LT(distance(ringed.at(static_cast<int>(rim.x), static_cast<int>(rim.y)), ring), 60) << "no ring round the focus";
  key(XK_Down);
  EXPECT_EQ(focusName(), "ShowShopSelectorPanel");
  const Picture moved = picture("window-focus-moved");
  EXPECT_GT(distance(moved.at(static_cast<int>(rim.x), static_cast<int>(rim.y)), ring), 120) << "the ring stayed behind";

  // Enter presses; the focus then walks only the panel on top
  key(XK_Return);
  ASSERT_TRUE(showing("ShopSelectorPanel")) << "Enter did not press the focused button";
  EXPECT_EQ(window_->focusedButton(), nullptr) << "a focus on a hidden button is no focus";
  key(XK_Tab);
  EXPECT_EQ(focusName(), "ShowShopPanel");
  const GameObject* f = window_->focusedButton();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->parent() ? f->parent()->name() : "", "ShopSelectorPanel");
  key(XK_Escape);
  EXPECT_TRUE(showing("MenuPanel"));
  EXPECT_EQ(focusName(), "ShowShopSelectorPanel") << "the focus did not come back to the button that opened the panel";

  // Shift+Tab from nothing (a click on nothing takes the focus away): the last button; Tab
  // from the last wraps to the first
  clickAt(window_->windowPoint({-230.0f, -440.0f}));
  EXPECT_EQ(window_->focusedButton(), nullptr);
  const KeyCode shift = XKeysymToKeycode(display_, XK_Shift_L);
  XTestFakeKeyEvent(display_, shift, True, CurrentTime);
  key(XK_Tab);
  XTestFakeKeyEvent(display_, shift, False, CurrentTime);
  frames(2);
  EXPECT_EQ(focusName(), "QuitButton");
  key(XK_Tab);
  EXPECT_EQ(focusName(), "PlayButton");

  // a click takes over from the keys
  click("MenuPanel/ShowControlsPanel");
  EXPECT_EQ(window_->focusedButton(), nullptr);
  EXPECT_TRUE(showing("ControlsPanel")) << "the controls panel does not open";
  key(XK_Escape);
  EXPECT_TRUE(showing("MenuPanel"));
}

TEST_F(GameWindowTest, NoRingOnAFocusBelowAModalPanel) {
  start("Mainmenu");
  pointAtWindow();
  click("MenuPanel/ShowSeasonPanel");
  ASSERT_TRUE(showing("SeasonPanel"));
  for (int i = 0; i < 60; ++i) {
    const GameObject* f = window_->focusedButton();
    if (f && f->name() == "ShowSeason1PassPanel") break;
    key(XK_Tab);
  }
  const GameObject* opener = window_->focusedButton();
  ASSERT_NE(opener, nullptr);
  ASSERT_EQ(opener->name(), "ShowSeason1PassPanel");
  const UiBox box = window_->renderer().buttonBox(*opener);
  const Vec2 rim = window_->windowPoint({box.cx, box.cy + box.hh + 2.5f});
  const Rgba ring{255, 211, 77, 255};
  EXPECT_LT(distance(picture("window-focus-season").at(static_cast<int>(rim.x), static_cast<int>(rim.y)), ring), 60);
  // Enter opens the pass's panel over the season panel: the focus stays behind, unringed — its
  // rim looks the same as once Tab has taken the focus into the panel on top
  key(XK_Return);
  ASSERT_TRUE(showing("BuySeasonPassPanel"));
  EXPECT_EQ(window_->focusedButton(), nullptr) << "a button below the modal panel kept the focus";
  const Rgba behind = picture("window-focus-below-modal").at(static_cast<int>(rim.x), static_cast<int>(rim.y));
  key(XK_Tab);
  ASSERT_NE(window_->focusedButton(), nullptr);
  EXPECT_EQ(window_->focusedButton()->parent()->name(), "BuySeasonPassPanel") << "Tab left the modal panel";
  const Rgba gone = picture("window-focus-in-modal").at(static_cast<int>(rim.x), static_cast<int>(rim.y));
  EXPECT_LT(distance(behind, gone), 12) << "a ring is drawn below the modal panel";
}

/// SDL's virtual gamepad, plugged in while it lives: buttons and the left stick set by hand,
/// seen by the window as a real one.
class VirtualGamepad {
 public:
  VirtualGamepad() {
    index_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                       SDL_CONTROLLER_BUTTON_MAX, 0);
    if (index_ >= 0) stick_ = SDL_JoystickOpen(index_);
  }
  ~VirtualGamepad() {
    if (stick_) SDL_JoystickClose(stick_);
    if (index_ >= 0) SDL_JoystickDetachVirtual(index_);
  }
  VirtualGamepad(const VirtualGamepad&) = delete;
  VirtualGamepad& operator=(const VirtualGamepad&) = delete;
  bool ok() const { return stick_ != nullptr; }
  void hold(SDL_GameControllerButton b, bool down) { SDL_JoystickSetVirtualButton(stick_, b, down ? 1 : 0); }
  void lean(SDL_GameControllerAxis a, Sint16 v) { SDL_JoystickSetVirtualAxis(stick_, a, v); }

 private:
  int index_ = -1;
  SDL_Joystick* stick_ = nullptr;
};

TEST_F(GameWindowTest, AGamepadWalksTheMenuAndPressesWithA) {
  start("Mainmenu");
  VirtualGamepad pad;
  ASSERT_TRUE(pad.ok()) << SDL_GetError();
  frames(3);  // the window opens it
  const auto tap = [&](SDL_GameControllerButton b) {
    pad.hold(b, true);
    frames(2);
    pad.hold(b, false);
    frames(2);
  };
  tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  ASSERT_NE(window_->focusedButton(), nullptr) << "the d-pad gave no focus";
  EXPECT_EQ(window_->focusedButton()->name(), "PlayButton");
  tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  tap(SDL_CONTROLLER_BUTTON_DPAD_UP);
  EXPECT_EQ(window_->focusedButton()->name(), "PlayButton");
  tap(SDL_CONTROLLER_BUTTON_A);
  EXPECT_TRUE(showing("LevelSelectPanel")) << "A did not press the focused button";
  tap(SDL_CONTROLLER_BUTTON_B);
  EXPECT_TRUE(showing("MenuPanel")) << "B did not go back";
  ASSERT_NE(window_->focusedButton(), nullptr);
  EXPECT_EQ(window_->focusedButton()->name(), "PlayButton") << "the focus did not come back to \"Spielen\"";
  // a firm lean of the stick walks once, not once a frame
  pad.lean(SDL_CONTROLLER_AXIS_LEFTY, 32767);
  frames(6);
  pad.lean(SDL_CONTROLLER_AXIS_LEFTY, 0);
  frames(2);
  ASSERT_NE(window_->focusedButton(), nullptr);
  EXPECT_EQ(window_->focusedButton()->name(), "ShowShopSelectorPanel");
}

TEST_F(GameWindowTest, AGamepadSteersFiresAndPausesARun) {
  start("EndlessSpace");
  VirtualGamepad pad;
  ASSERT_TRUE(pad.ok()) << SDL_GetError();
  frames(3);
  GameObject* player = world().findWithTag("Spieler");
  ASSERT_NE(player, nullptr);
  const auto x = [&] { return player->transform().position().x; };

  // the stick is the touch axis: half a lean, half the sideways speed
  pad.lean(SDL_CONTROLLER_AXIS_LEFTX, 32767);
  frames(3);
  EXPECT_FLOAT_EQ(world().input().axis(Axis::Touch), 1.0f);
  pad.lean(SDL_CONTROLLER_AXIS_LEFTX, 19660);  // 0.6: (0.6 - 0.2) / 0.8 of the way
  frames(3);
  EXPECT_NEAR(world().input().axis(Axis::Touch), 0.5f, 0.01f);
  pad.lean(SDL_CONTROLLER_AXIS_LEFTX, 3000);  // inside the dead zone
  frames(3);
  EXPECT_FLOAT_EQ(world().input().axis(Axis::Touch), 0.0f);
  const float before = x();
  pad.lean(SDL_CONTROLLER_AXIS_LEFTX, 32767);
  frames(20);
  EXPECT_GT(x(), before + 0.5f) << "the stick did not steer right";
  pad.lean(SDL_CONTROLLER_AXIS_LEFTX, 0);
  // the d-pad steers too, fully
  pad.hold(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
  frames(3);
  EXPECT_FLOAT_EQ(world().input().axis(Axis::Touch), -1.0f);
  pad.hold(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
  frames(3);
  EXPECT_FLOAT_EQ(world().input().axis(Axis::Touch), 0.0f);

  // A fires as the "Feuer" button does
  Text* ammo = nullptr;
  if (GameObject* label = world().find("MunitionsAnzeige")) ammo = label->getComponent<Text>();
  ASSERT_NE(ammo, nullptr);
  const std::string had = ammo->text;
  pad.hold(SDL_CONTROLLER_BUTTON_A, true);
  frames(2);
  pad.hold(SDL_CONTROLLER_BUTTON_A, false);
  frames(2);
  EXPECT_EQ(std::stoi(ammo->text), std::stoi(had) - 1) << "A did not fire";

  // B pauses, Start resumes
  pad.hold(SDL_CONTROLLER_BUTTON_B, true);
  frames(2);
  pad.hold(SDL_CONTROLLER_BUTTON_B, false);
  frames(2);
  EXPECT_TRUE(showing("RunScreen/PausePanel")) << "B did not pause";
  pad.hold(SDL_CONTROLLER_BUTTON_START, true);
  frames(2);
  pad.hold(SDL_CONTROLLER_BUTTON_START, false);
  frames(2);
  EXPECT_FALSE(showing("RunScreen/PausePanel")) << "Start did not resume";
}


// Steering while firing: one finger holds the right pad, a second taps "Feuer" and lifts; the
// planet goes on steering under the first finger the whole time, and one shot is spent.
TEST_F(GameWindowTest, OneFingerSteersWhileAnotherFiresAndLifts) {
  start("EndlessSpace");
  frames(3);
  GameObject* player = world().findWithTag("Spieler");
  ASSERT_NE(player, nullptr);
  ASSERT_TRUE(Renderer::hasPads(world()));
  const auto x = [&] { return player->transform().position().x; };
  Text* ammo = world().find("MunitionsAnzeige")->getComponent<Text>();
  const int shots = std::stoi(ammo->text);
  const UiBox fire = window_->renderer().buttonBox(*world().find("ShootButton"));
  const Vec2 right{Renderer::rightPad().cx, Renderer::rightPad().cy};

  const float x0 = x();
  touch(*window_, SDL_FINGERDOWN, 7, right);
  frames(10);
  const float x1 = x();
  EXPECT_GT(x1, x0 + 0.1f) << "the right pad did not steer";
  touch(*window_, SDL_FINGERDOWN, 8, {fire.cx, fire.cy});
  frames(3);
  const float x2 = x();
  EXPECT_GT(x2, x1 + 0.05f) << "steering stopped when the second finger pressed \"Feuer\"";
  touch(*window_, SDL_FINGERUP, 8, {fire.cx, fire.cy});
  frames(10);
  const float x3 = x();
  EXPECT_GT(x3, x2 + 0.1f) << "steering stopped when the firing finger lifted";
  EXPECT_EQ(std::stoi(ammo->text), shots - 1) << "the second finger did not fire once";
  touch(*window_, SDL_FINGERUP, 7, right);
  frames(3);
  EXPECT_FLOAT_EQ(world().input().axis(Axis::Touch), 0.0f) << "the pad is still held after its finger lifted";
}

TEST_F(GameWindowTest, WideWindowKeepsThePlayAreaAndItsButtons) {
  start("Mainmenu", {}, 1280, 720);
  const Picture wide = picture("window-wide-menu");
  ASSERT_EQ(wide.w, 1280);
  // the 9:16 play area stands in the middle with bars either side
  const int area = 720 * 9 / 16, left = (1280 - area) / 2;
  EXPECT_EQ(distance(wide.at(left / 2, 360), {0, 0, 0, 255}), 0);
  EXPECT_GT(distinctColours(wide), 40u);
  click("MenuPanel/ShowShopSelectorPanel");
  EXPECT_TRUE(showing("ShopSelectorPanel")) << "a click in the wide window missed its button";

  // and the same after the player resizes the window
  SDL_SetWindowSize(window_->sdlWindow(), 700, 900);
  frames(5);
  click("ShopSelectorPanel/ShowShopPanel");
  EXPECT_TRUE(showing("ShopPanel"));
}


// A button answers the mouse: lighter under it, darker while held down; a press that slides off
// before it lets go presses nothing, one that lets go inside presses once.
TEST_F(GameWindowTest, AButtonLightsUnderTheMouseDarkensHeldAndPressesWhenLetGoInside) {
  start("Mainmenu");
  const std::string shop = "MenuPanel/ShowShopSelectorPanel";
  GameObject* button = findPath(shop);
  ASSERT_NE(button, nullptr);
  const UiBox box = window_->renderer().buttonBox(*button);
  // a point of the button's face, clear of its label and of its upper sheen
  const Vec2 face = window_->windowPoint({box.cx - box.hw + 10.0f, box.cy - box.hh * 0.45f});
  const Vec2 nothing = window_->windowPoint({-230.0f, -440.0f});
  const auto faceIn = [&](const char* name) {
    return picture(name).at(static_cast<int>(std::lround(face.x)), static_cast<int>(std::lround(face.y)));
  };
  moveTo(nothing);
  const Rgba idle = faceIn("window-button-idle");
  moveTo(middleOf(shop));
  const Rgba hovered = faceIn("window-button-hover");
  EXPECT_GT(brightness(hovered), brightness(idle) + 30) << "the button does not light up under the mouse";

  const uint32_t presses = button->getComponent<Button>()->presses();
  mouseButton(true);
  const Rgba held = faceIn("window-button-pressed");
  EXPECT_LT(brightness(held), brightness(idle) - 30) << "the button does not darken while held down";
  EXPECT_TRUE(showing("MenuPanel")) << "the press counted on the way down";
  // slid off and let go elsewhere: nothing
  moveTo(nothing);
  EXPECT_LT(distance(faceIn("window-button-slid-off"), idle), 20) << "slid off, the button still looks held";
  mouseButton(false);
  EXPECT_TRUE(showing("MenuPanel")) << "a press that slid off the button still pressed it";
  EXPECT_EQ(button->getComponent<Button>()->presses(), presses);

  // down and up inside: one press
  moveTo(middleOf(shop));
  mouseButton(true);
  mouseButton(false);
  EXPECT_TRUE(showing("ShopSelectorPanel"));
  EXPECT_EQ(button->getComponent<Button>()->presses(), presses + 1) << "pressed other than once";
}

// "Feuer" acts the moment it is pressed down, not when it is let go.
TEST_F(GameWindowTest, TheFireButtonFiresOnTheWayDown) {
  start("EndlessSpace");
  Text* ammo = world().find("MunitionsAnzeige")->getComponent<Text>();
  const int shots = std::stoi(ammo->text);
  moveTo(middleOf("ShootButton"));
  mouseButton(true);
  EXPECT_EQ(std::stoi(ammo->text), shots - 1) << "no shot left as the button went down";
  mouseButton(false);
  EXPECT_EQ(std::stoi(ammo->text), shots - 1) << "letting go fired again";
}

// The reward code by keys alone: the entry has the keys as its panel opens, Enter redeems, Tab
// walks from the entry to the buttons and back into it, Escape goes back with the focus on the
// button that opened the panel.
TEST_F(GameWindowTest, TheRewardCodeEntryHasTheKeysTabReachesItAndEnterRedeems) {
  start("Mainmenu");
  pointAtWindow();
  ASSERT_TRUE(tabTo("ShowRewardCodePanel"));
  key(XK_Return);
  ASSERT_TRUE(showing("RewardCodePanel"));
  frames(2);
  EXPECT_EQ(focusName(), "CodeText") << "the entry does not have the focus as its panel opens";
  const Text* code = findPath("RewardCodePanel/CodeText")->getComponent<Text>();
  const Text* answer = findPath("RewardCodePanel/OutputText")->getComponent<Text>();
  key(XK_x);
  key(XK_y);
  EXPECT_EQ(code->text, "xy") << "typing did not go straight into the entry";
  key(XK_Return);
  EXPECT_EQ(answer->text, "Code nicht vorhanden oder bereits abgelaufen!") << "Enter in the entry did not redeem";

  key(XK_Tab);
  EXPECT_EQ(focusName(), "RewardButton") << "Tab from the entry goes to the next in reading order";
  key(XK_z);
  EXPECT_EQ(code->text, "xy") << "typing went on after the focus left the entry";
  const KeyCode shift = XKeysymToKeycode(display_, XK_Shift_L);
  XTestFakeKeyEvent(display_, shift, True, CurrentTime);
  key(XK_Tab);
  XTestFakeKeyEvent(display_, shift, False, CurrentTime);
  frames(2);
  EXPECT_EQ(focusName(), "CodeText") << "Shift+Tab does not reach the entry";
  key(XK_z);
  EXPECT_EQ(code->text, "xyz");

  key(XK_Escape);
  EXPECT_TRUE(showing("MenuPanel"));
  EXPECT_EQ(focusName(), "ShowRewardCodePanel") << "the focus did not come back to the button that opened the panel";
}

// A lost run by keys: Escape is "Hauptmenü"; Enter first shows where the focus is, then presses.
TEST_F(GameWindowTest, OnTheGameOverPanelEscapeIsHauptmenueAndEnterPresses) {
  for (const bool byEscape : {true, false}) {
    SCOPED_TRACE(byEscape ? "Escape" : "Enter");
    start("EndlessSpace");
    pointAtWindow();
    std::string error;
    TemplatePtr enemy = world().assets().templ("hazards/Enemy", error);
    ASSERT_TRUE(enemy) << error;
    world().instantiate(TemplateRef{enemy}, {0.0f, 2.5f, 0.0f});
    for (int i = 0; i < 60 && !showing("RunScreen/RetryPanel"); ++i) frames(1);
    ASSERT_TRUE(showing("RunScreen/RetryPanel")) << "no game over";
    if (byEscape) {
      key(XK_Escape);
    } else {
      key(XK_Return);
      EXPECT_EQ(focusName(), "RestartButton") << "Enter without a focus puts it on the panel's first button";
      ASSERT_TRUE(tabTo("MainMenuButton"));
      key(XK_Return);
    }
    frames(3);
    EXPECT_EQ(world().sceneName(), "Mainmenu");
    window_.reset();
    game_->quit();
    game_.reset();
  }
}

// The window loses the focus: a running run pauses (its pause button's own way); a paused run
// stays paused and the menu is left as it is.
TEST_F(GameWindowTest, LosingTheFocusPausesARunningRun) {
  start("Mainmenu");
  const auto loseFocus = [&] {
    XSetInputFocus(display_, xwindow_, RevertToParent, CurrentTime);
    XSync(display_, False);
    frames(20);
    XSetInputFocus(display_, PointerRoot, RevertToPointerRoot, CurrentTime);
    XSync(display_, False);
    frames(30);  // SDL tells a focus loss a moment later
  };
  loseFocus();
  EXPECT_TRUE(showing("MenuPanel"));
  window_.reset();
  game_->quit();
  start("EndlessSpace");
  ASSERT_TRUE(showing("RunScreen/PauseButton"));
  loseFocus();
  EXPECT_TRUE(showing("RunScreen/PausePanel")) << "the run went on without the player";
  EXPECT_EQ(world().time().timeScale(), 0.0f);
  loseFocus();
  EXPECT_TRUE(showing("RunScreen/PausePanel")) << "a second focus loss resumed the run";
}

// The settings panel by keys: every row says its state, the volumes step by 10 %, the sound row
// is M's switch, fullscreen switches the window; all of it is there again at the next start.
TEST_F(GameWindowTest, TheSettingsPanelByKeysChangesAppliesAndRemembers) {
  start("Mainmenu");
  pointAtWindow();
  ASSERT_TRUE(tabTo("ShowSettingsPanel"));
  key(XK_Return);
  ASSERT_TRUE(showing("SettingsPanel"));
  const auto label = [&](const char* path) { return findPath(path)->getComponent<Text>()->text; };
  EXPECT_EQ(label("SettingsPanel/MusikAnzeige"), "Musik: 100 %");
  key(XK_Tab);
  EXPECT_EQ(focusName(), "MusikLeiser") << "Tab starts on the first row";
  key(XK_Return);
  key(XK_Return);
  EXPECT_EQ(label("SettingsPanel/MusikAnzeige"), "Musik: 80 %");
  EXPECT_FLOAT_EQ(game_->sounds().musicVolume(), 0.8f) << "the music's volume did not reach the sound";
  key(XK_Down);
  EXPECT_EQ(focusName(), "EffekteLeiser");
  key(XK_Return);
  EXPECT_FLOAT_EQ(game_->sounds().effectsVolume(), 0.9f);
  ASSERT_TRUE(tabTo("TonUmschalten"));
  key(XK_Return);
  EXPECT_TRUE(game_->sounds().muted()) << "the sound row did not mute";
  EXPECT_EQ(label("SettingsPanel/TonUmschalten"), "Ton: aus");
  key(XK_m);
  EXPECT_EQ(label("SettingsPanel/TonUmschalten"), "Ton: an") << "M and the sound row are not one switch";
  ASSERT_TRUE(tabTo("ErinnerungenUmschalten"));
  key(XK_Return);
  EXPECT_EQ(label("SettingsPanel/ErinnerungenUmschalten"), "Erinnerungen: aus");
  EXPECT_FALSE(game_->notifications().delivering()) << "reminders off did not reach the notifications";
  ASSERT_TRUE(tabTo("VollbildUmschalten"));
  key(XK_Return);
  frames(5);
  EXPECT_TRUE(SDL_GetWindowFlags(window_->sdlWindow()) & SDL_WINDOW_FULLSCREEN) << "the row did not switch to fullscreen";
  EXPECT_EQ(label("SettingsPanel/VollbildUmschalten"), "Vollbild: an");
  key(XK_F11);
  frames(5);
  EXPECT_EQ(label("SettingsPanel/VollbildUmschalten"), "Vollbild: aus") << "F11 and the row are not one switch";
  key(XK_Escape);
  EXPECT_TRUE(showing("MenuPanel"));
  EXPECT_EQ(focusName(), "ShowSettingsPanel");

  window_.reset();
  const std::string saved = test::slurp(dir_.path() / "state" / "morvalon" / "window.json");
  EXPECT_NE(saved.find("\"musicVolume\": 80"), std::string::npos) << saved;
  game_->sounds().setVolumes(1.0f, 1.0f);
  game_->notifications().setDelivering(true);
  openWindow();
  EXPECT_FLOAT_EQ(game_->sounds().musicVolume(), 0.8f) << "the music's volume was forgotten";
  EXPECT_FLOAT_EQ(game_->sounds().effectsVolume(), 0.9f);
  EXPECT_FALSE(game_->notifications().delivering()) << "reminders off was forgotten";
}

// However the player drags it, the window keeps a size at which every panel can be read.
TEST_F(GameWindowTest, TheWindowCannotBeShrunkBelowWherePanelsCanBeRead) {
  start("Mainmenu");
  SDL_SetWindowSize(window_->sdlWindow(), 200, 150);
  frames(5);
  int w = 0, h = 0;
  SDL_GetWindowSize(window_->sdlWindow(), &w, &h);
  EXPECT_GE(w, kPlayableWidth);
  EXPECT_GE(h, kPlayableHeight);
  XWindowAttributes a{};
  XGetWindowAttributes(display_, xwindow_, &a);
  EXPECT_GE(a.width, kPlayableWidth) << "the X server has the window smaller";
  EXPECT_GE(a.height, kPlayableHeight);
}

TEST_F(GameWindowTest, KeysTypedIntoTheRewardCodeFieldAreTextNotCommands) {
  start("Mainmenu");
  click("MenuPanel/ShowRewardCodePanel");
  ASSERT_TRUE(showing("RewardCodePanel"));
  GameObject* field = findPath("RewardCodePanel/CodeText");
  ASSERT_NE(field, nullptr);
  const Text* text = field->getComponent<Text>();
  const Vec2 fieldAt = window_->windowPoint(field->transform().position().xy());
  const Vec2 nothingAt = window_->windowPoint({-230.0f, -440.0f});  // a corner with nothing to press
  clickAt(fieldAt);

  const std::pair<KeySym, Key> letters[] = {{XK_m, Key::M},     {XK_a, Key::A}, {XK_d, Key::D},
                                            {XK_space, Key::Space}, {XK_u, Key::U}, {XK_p, Key::P}};
  for (auto [sym, as] : letters) EXPECT_FALSE(seenAsGameKey(sym, as)) << keyName(as) << " acted while typing";
  EXPECT_EQ(text->text, "mad up");
  EXPECT_FALSE(game_->sounds().muted()) << "M typed into the field muted the sound";
  key(XK_BackSpace);
  EXPECT_EQ(text->text, "mad u");

  // a click elsewhere leaves the field: the same key is a command again, and no text
  clickAt(nothingAt);
  EXPECT_TRUE(seenAsGameKey(XK_u, Key::U)) << "after the field lost the keyboard U should be a key again";
  EXPECT_EQ(text->text, "mad u");

  // Escape leaves the field and goes back as it always does
  clickAt(fieldAt);
  key(XK_Escape);
  EXPECT_FALSE(showing("RewardCodePanel"));
  EXPECT_TRUE(showing("MenuPanel"));
  key(XK_m);
  EXPECT_TRUE(game_->sounds().muted()) << "M after Escape should mute";
  EXPECT_EQ(text->text, "mad u");
}

TEST_F(GameWindowTest, MuteSizePlaceAndFullscreenSurviveClosingAndOpeningAgain) {
  start("Mainmenu");
  pointAtWindow();
  key(XK_m);
  ASSERT_TRUE(game_->sounds().muted());
  SDL_SetWindowSize(window_->sdlWindow(), 450, 800);
  SDL_SetWindowPosition(window_->sdlWindow(), 30, 40);
  frames(5);
  window_.reset();
  const std::string saved = test::slurp(dir_.path() / "state" / "morvalon" / "window.json");
  EXPECT_NE(saved.find("\"muted\": true"), std::string::npos) << saved;

  game_->sounds().setMuted(false);  // the window, not the game, is to bring it back
  openWindow();
  EXPECT_TRUE(game_->sounds().muted()) << "the mute switch was forgotten";
  int w = 0, h = 0, x = 0, y = 0;
  SDL_GetWindowSize(window_->sdlWindow(), &w, &h);
  SDL_GetWindowPosition(window_->sdlWindow(), &x, &y);
  EXPECT_EQ(w, 450);
  EXPECT_EQ(h, 800);
  EXPECT_EQ(x, 30);
  EXPECT_EQ(y, 40);

  pointAtWindow();
  key(XK_m);
  ASSERT_FALSE(game_->sounds().muted());
  window_.reset();
  game_->sounds().setMuted(true);
  openWindow();
  EXPECT_FALSE(game_->sounds().muted()) << "sound on was forgotten";

  // fullscreen too, and leaving it finds the windowed size again
  pointAtWindow();
  key(XK_F11);
  frames(5);
  ASSERT_TRUE(SDL_GetWindowFlags(window_->sdlWindow()) & SDL_WINDOW_FULLSCREEN);
  window_.reset();
  openWindow();
  EXPECT_TRUE(SDL_GetWindowFlags(window_->sdlWindow()) & SDL_WINDOW_FULLSCREEN) << "fullscreen was forgotten";
  key(XK_F11);
  frames(5);
  EXPECT_FALSE(SDL_GetWindowFlags(window_->sdlWindow()) & SDL_WINDOW_FULLSCREEN);
  SDL_GetWindowSize(window_->sdlWindow(), &w, &h);
  EXPECT_EQ(w, 450);
  EXPECT_EQ(h, 800);
}

/// A second X server with a small screen while it lives (with a window manager that frames
/// its windows, when asked); DISPLAY points at it meanwhile.
class SmallScreen {
 public:
  SmallScreen(int width, int height, bool windowManager = false) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    const std::string fd = std::to_string(fds[1]);
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const bool spawned = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (!spawned) pid_ = 0;
    // the server writes its display number once it accepts clients
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c = 0;
    while (spawned && ::poll(&p, 1, 20000) == 1 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    if (!number.empty()) display_.emplace("DISPLAY", ":" + number);
    if (display_ && windowManager && !startWindowManager()) display_.reset();
  }
  ~SmallScreen() {
    if (wm_ > 0) {
      ::kill(wm_, SIGTERM);
      ::waitpid(wm_, nullptr, 0);
    }
    display_.reset();
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  bool ready() const { return display_.has_value(); }

 private:
  /// Debian's openbox, a small window manager that puts a frame with a title bar round every
  /// window and says how big it is (_NET_FRAME_EXTENTS); ready once it has taken the screen.
  bool startWindowManager() {
    const char* argv[] = {"openbox", "--sm-disable", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const bool spawned = posix_spawnp(&wm_, "openbox", &actions, nullptr, const_cast<char**>(argv), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    if (!spawned) {
      wm_ = 0;
      return false;
    }
    Display* d = XOpenDisplay(nullptr);
    if (!d) return false;
    const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
    bool up = false;
    // up to 30 s: a machine busy compiling (CI's sanitizer step) can take many seconds to start it
    for (int i = 0; i < 600 && !up; ++i) {
      Atom type = 0;
      int format = 0;
      unsigned long n = 0, after = 0;
      unsigned char* data = nullptr;
      if (XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, AnyPropertyType, &type, &format, &n, &after,
                             &data) == Success && n > 0)
        up = true;
      if (data) XFree(data);
      if (!up) ::usleep(50000);
    }
    XCloseDisplay(d);
    return up;
  }

  pid_t wm_ = 0;
  pid_t pid_ = 0;
  std::optional<EnvVar> display_;
};

// The first start, and a start that remembers a size from a larger screen: the window is the
// largest 9:16 that fits below a title bar, and the play area fills it.
TEST(GameWindowOnASmallScreen, OpensAtTheLargest9By16ThatFits) {
  test::TempDir dir;
  EnvVar state("XDG_STATE_HOME", (dir.path() / "state").string());
  SmallScreen screen(600, 500);
  if (!screen.ready()) SKIP_UNLESS_REQUIRED("cannot start a second Xvfb");
  GameOptions go;
  go.assets = MORVALON_TEST_ASSETS;
  Game game(go);
  std::string error;
  ASSERT_TRUE(game.boot("Mainmenu", error)) << error;
  for (const char* remembered : {"nothing", "540x960 from a larger screen"}) {
    std::ostringstream out;
    std::unique_ptr<GameWindow> window = GameWindow::open(game, out);
    ASSERT_TRUE(window) << out.str();
    ASSERT_TRUE(window->step());
    int w = 0, h = 0;
    SDL_GetWindowSize(window->sdlWindow(), &w, &h);
    EXPECT_EQ(w, 252) << remembered;
    EXPECT_EQ(h, 448) << remembered;  // (500 - 40) / 16 whole steps of 9×16
    window.reset();
    WindowState big;
    big.width = 540;
    big.height = 960;
    std::string saveError;
    ASSERT_TRUE(saveWindowState(windowStateFile(), big, saveError)) << saveError;
  }
  game.quit();
}

// Under a window manager that frames the window, start after start opens it where it closed:
// the place remembered is the window's inside, and it is where the inside comes back to (not
// the frame, which would open it a title bar lower each time).
TEST(GameWindowUnderAWindowManager, OpensWhereItClosedStartAfterStart) {
  test::TempDir dir;
  EnvVar state("XDG_STATE_HOME", (dir.path() / "state").string());
  SmallScreen screen(1280, 1024, true);
  if (!screen.ready()) SKIP_UNLESS_REQUIRED("cannot start a second Xvfb with openbox (scripts/install-deps.sh)");
  WindowState was;
  was.width = 450;
  was.height = 800;
  was.position = ScreenPoint{200, 120};
  std::string saveError;
  ASSERT_TRUE(saveWindowState(windowStateFile(), was, saveError)) << saveError;
  GameOptions go;
  go.assets = MORVALON_TEST_ASSETS;
  Game game(go);
  std::string error;
  ASSERT_TRUE(game.boot("Mainmenu", error)) << error;
  for (int start = 1; start <= 3; ++start) {
    std::ostringstream out;
    std::unique_ptr<GameWindow> window = GameWindow::open(game, out);
    ASSERT_TRUE(window) << out.str();
    window->setPaced(false);
    for (int i = 0; i < 30; ++i) {
      ASSERT_TRUE(window->step());
      ::usleep(10000);
    }
    int top = 0, left = 0;
    SDL_GetWindowBordersSize(window->sdlWindow(), &top, &left, nullptr, nullptr);
    EXPECT_GT(top, 0) << "start " << start << ": the window manager put no title bar on the window";
    int x = 0, y = 0;
    SDL_GetWindowPosition(window->sdlWindow(), &x, &y);
    EXPECT_EQ(x, 200) << "start " << start;
    EXPECT_EQ(y, 120) << "start " << start << " (the title bar is " << top << " pixels)";
    window.reset();
    const LoadedWindowState back = loadWindowState(windowStateFile(), [](std::string_view) {});
    ASSERT_TRUE(back.state.position) << "start " << start;
    EXPECT_EQ(*back.state.position, (ScreenPoint{200, 120})) << "start " << start << ": remembered elsewhere";
  }
  game.quit();
}

}  // namespace
}  // namespace mv
