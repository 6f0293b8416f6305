// WindowTest.h — what the checks of the real window on an X server (Xvfb) share: the
// fixture that boots a game and opens its window, the X server's test extension moving the
// pointer, clicking and pressing keys as a player would, the pictures read back from the
// server, and a finger as SDL reports it from a touch screen. The window's state file goes to
// a temporary XDG_STATE_HOME, never the real home.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/Game.h"
#include "app/desktop/Window.h"
#include "app/desktop/WindowState.h"
#include "platform/Platform.h"
#include "platform/render/Canvas.h"
#include "platform/render/Png.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shape.h"
#include "support/Files.h"
#include "support/EnvVar.h"

// X11 last: its macros (None, Bool, Status…) would clash with the headers above
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace mv {

struct Picture {
  int w = 0, h = 0;
  std::vector<Rgba> px;
  Rgba at(int x, int y) const { return px[static_cast<std::size_t>(y) * w + x]; }
};

inline int distance(Rgba a, Rgba b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

/// Distinct colours, counted on a coarse grid so anti-aliasing does not inflate them.
inline std::size_t distinctColours(const Picture& p) {
  std::set<uint32_t> seen;
  for (int y = 0; y < p.h; y += 3)
    for (int x = 0; x < p.w; x += 3) {
      const Rgba c = p.at(x, y);
      seen.insert((c.r >> 3) << 10 | (c.g >> 3) << 5 | (c.b >> 3));
    }
  return seen.size();
}

/// The share of pixels that differ clearly between two pictures of the same size.
inline double changedShare(const Picture& a, const Picture& b) {
  if (a.w != b.w || a.h != b.h) return 1.0;
  std::size_t changed = 0;
  for (std::size_t i = 0; i < a.px.size(); ++i)
    if (distance(a.px[i], b.px[i]) > 40) ++changed;
  return static_cast<double>(changed) / static_cast<double>(a.px.size());
}

// A check that cannot run here says so in ctest's output (ctest counts window.xvfb as skipped);
// where everything it needs must be present (CI sets MORVALON_REQUIRE_ALL_TESTS), it fails instead.
#define SKIP_UNLESS_REQUIRED(why)                                          \
  do {                                                                     \
    if (std::getenv("MORVALON_REQUIRE_ALL_TESTS")) FAIL() << (why);        \
    GTEST_SKIP() << (why);                                                 \
  } while (0)

class GameWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    state_.emplace("XDG_STATE_HOME", (dir_.path() / "state").string());
    display_ = XOpenDisplay(nullptr);
    if (!display_) SKIP_UNLESS_REQUIRED("no X display (run through xvfb-run)");
    int ev = 0, err = 0, major = 0, minor = 0;
    ASSERT_TRUE(XTestQueryExtension(display_, &ev, &err, &major, &minor)) << "the X server has no XTEST";
  }
  void TearDown() override {
    window_.reset();
    if (game_) game_->quit();
    game_.reset();
    if (display_) XCloseDisplay(display_);
    state_.reset();
  }

  /// Boots `scene` on the save file of this test with `keys` stored first, and opens the window
  /// (at `width`×`height`, or 0: as it opens for a player).
  void start(const std::string& scene, std::initializer_list<std::pair<const char*, int>> keys = {},
             int width = 0, int height = 0) {
    GameOptions go;
    go.assets = MORVALON_TEST_ASSETS;
    go.save = dir_.path() / "save.db";
    std::string error;
    if (keys.size() > 0) {
      Game seed(go);
      ASSERT_TRUE(seed.boot("Mainmenu", error)) << error;
      for (auto [k, v] : keys) seed.store().write(k, v);
      seed.quit();
    }
    game_ = std::make_unique<Game>(go);
    ASSERT_TRUE(game_->boot(scene, error)) << error;
    openWindow(width, height);
  }

  /// Opens the window on the running game (again, after reset()).
  void openWindow(int width = 0, int height = 0) {
    std::ostringstream out;
    window_ = GameWindow::open(*game_, out, width, height);
    ASSERT_TRUE(window_) << out.str();
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(window_->sdlWindow(), &info)) << SDL_GetError();
    ASSERT_EQ(info.subsystem, SDL_SYSWM_X11);
    xwindow_ = info.info.x11.window;
    frames(10);  // mapped, exposed and drawn
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) ASSERT_TRUE(window_->step()) << "the window closed";
    XSync(display_, False);
  }

  World& world() { return game_->world(); }

  /// "A/B/C": the object A, then its child B, then B's child C.
  GameObject* findPath(const std::string& path) {
    GameObject* o = nullptr;
    std::size_t from = 0;
    while (from <= path.size()) {
      const std::size_t slash = std::min(path.find('/', from), path.size());
      const std::string part = path.substr(from, slash - from);
      o = o ? o->findChild(part) : world().find(part);
      if (!o) return nullptr;
      from = slash + 1;
    }
    return o;
  }

  /// What the X server shows in the window now.
  Picture picture(const std::string& name) {
    frames(2);
    XWindowAttributes a{};
    XGetWindowAttributes(display_, xwindow_, &a);
    XImage* img = XGetImage(display_, xwindow_, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
    Picture p;
    if (!img) {
      ADD_FAILURE() << "no picture of the window";
      return p;
    }
    p.w = a.width;
    p.h = a.height;
    p.px.resize(static_cast<std::size_t>(p.w) * p.h);
    Canvas c(p.w, p.h);
    for (int y = 0; y < p.h; ++y)
      for (int x = 0; x < p.w; ++x) {
        const unsigned long v = XGetPixel(img, x, y);
        const Rgba col{static_cast<uint8_t>((v >> 16) & 0xff), static_cast<uint8_t>((v >> 8) & 0xff),
                       static_cast<uint8_t>(v & 0xff), 255};
        p.px[static_cast<std::size_t>(y) * p.w + x] = col;
        c.data()[static_cast<std::size_t>(y) * p.w + x] = pack(col);
      }
    XDestroyImage(img);
    std::string error;
    writePng(c, name + ".png", error);  // kept beside the test for a look when it fails
    return p;
  }

  /// Moves the pointer to a window point and clicks there with the left button.
  void clickAt(Vec2 at) {
    pointerTo(at);
    frames(2);
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    XSync(display_, False);
    frames(2);
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    XSync(display_, False);
    frames(3);
  }

  /// Moves the pointer to a window point (no button changes).
  void moveTo(Vec2 at) {
    pointerTo(at);
    frames(3);
  }
  /// The pointer put at a window point, in the screen's coordinates.
  void pointerTo(Vec2 at) {
    int rx = 0, ry = 0;
    Window child = 0;
    XTranslateCoordinates(display_, xwindow_, DefaultRootWindow(display_), static_cast<int>(std::lround(at.x)),
                          static_cast<int>(std::lround(at.y)), &rx, &ry, &child);
    XTestFakeMotionEvent(display_, -1, rx, ry, CurrentTime);
    XSync(display_, False);
  }
  /// The left mouse button down or up where the pointer is.
  void mouseButton(bool down) {
    XTestFakeButtonEvent(display_, 1, down ? True : False, CurrentTime);
    XSync(display_, False);
    frames(3);
  }
  /// The middle of the button at `path`, in window coordinates.
  Vec2 middleOf(const std::string& path) {
    GameObject* b = findPath(path);
    EXPECT_NE(b, nullptr) << path;
    if (!b) return {};
    const UiBox box = window_->renderer().buttonBox(*b);
    return window_->windowPoint({box.cx, box.cy});
  }
  /// The name of what the keys' focus is on, "(none)" when nothing.
  std::string focusName() {
    const GameObject* f = window_->focusedButton();
    return f ? f->name() : std::string("(none)");
  }
  /// Tabs until the focus is on `name` (at most 40 times); false if it never gets there.
  bool tabTo(const std::string& name) {
    for (int i = 0; i < 40 && focusName() != name; ++i) key(XK_Tab);
    return focusName() == name;
  }

  /// Clicks the middle of a button, found by its path.
  void click(const std::string& path) {
    GameObject* b = findPath(path);
    ASSERT_NE(b, nullptr) << path;
    ASSERT_TRUE(b->activeInHierarchy()) << path << " is not showing";
    const UiBox box = window_->renderer().buttonBox(*b);
    clickAt(window_->windowPoint({box.cx, box.cy}));
  }

  void key(KeySym sym) {
    const KeyCode code = XKeysymToKeycode(display_, sym);
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XSync(display_, False);
    frames(2);
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    XSync(display_, False);
    frames(2);
  }

  bool showing(const std::string& path) {
    GameObject* o = findPath(path);
    return o && o->activeInHierarchy();
  }

  /// The pointer over the window's middle: without a window manager the keys go to the window
  /// under it.
  void pointAtWindow() {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_->sdlWindow(), &w, &h);
    int rx = 0, ry = 0;
    Window child = 0;
    XTranslateCoordinates(display_, xwindow_, DefaultRootWindow(display_), w / 2, h / 2, &rx, &ry, &child);
    XTestFakeMotionEvent(display_, -1, rx, ry, CurrentTime);
    XSync(display_, False);
    frames(2);
  }

  /// Presses and releases a key, looking at the game after every single frame: whether any
  /// frame took it as the game key `as` (or steered).
  bool seenAsGameKey(KeySym sym, Key as) {
    bool seen = false;
    const KeyCode code = XKeysymToKeycode(display_, sym);
    for (const bool down : {true, false}) {
      XTestFakeKeyEvent(display_, code, down ? True : False, CurrentTime);
      XSync(display_, False);
      for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(window_->step());
        const Input& in = world().input();
        seen |= in.keyDown(as) || in.axis(Axis::Keyboard) != 0.0f;
      }
    }
    return seen;
  }

  test::TempDir dir_;
  std::optional<test::EnvVar> state_;
  Display* display_ = nullptr;
  Window xwindow_ = 0;
  std::unique_ptr<Game> game_;
  std::unique_ptr<GameWindow> window_;
};

// A finger on the screen as SDL reports it from a touch screen (its events, as the window reads
// them): `finger` down, moved or up at a point of the play area.
inline void touch(GameWindow& window, Uint32 type, SDL_FingerID finger, Vec2 ref) {
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window.sdlWindow(), &ww, &wh);
  const Vec2 at = window.windowPoint(ref);
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = 1;
  e.tfinger.fingerId = finger;
  e.tfinger.x = at.x / static_cast<float>(ww);
  e.tfinger.y = at.y / static_cast<float>(wh);
  e.tfinger.pressure = 1.0f;
  SDL_PushEvent(&e);
}

inline int brightness(Rgba c) { return c.r + c.g + c.b; }

}  // namespace mv
