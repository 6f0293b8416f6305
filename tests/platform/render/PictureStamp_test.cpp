// The picture stamp on the game's real scenes: whatever the player would see change changes it
// (else the window leaves a stale picture on screen), and a menu or a pause left alone keeps it
// frame after frame (else the window draws for nothing). A picture that moves by itself, a run
// or a showing trail, has a new stamp every frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/Game.h"
#include "platform/core/Camera.h"
#include "platform/render/PictureStamp.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shape.h"
#include "platform/ui/Backdrop.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "run/Enemy.h"

namespace mv {
namespace {

constexpr Nanos kFrame = kNanosPerSecond / 60;

/// A game booted on `scene` (memory save) and the stamp as the window would take it.
class Booted {
 public:
  explicit Booted(const std::string& scene) {
    GameOptions o;
    o.assets = MORVALON_TEST_ASSETS;
    game_ = std::make_unique<Game>(o);
    std::string err;
    if (!game_->boot(scene, err)) throw std::runtime_error(err);
    frames(2);
  }
  World& world() { return game_->world(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world().frame(kFrame);
  }
  uint64_t stamp() { return pictureStamp(world(), extras); }

  /// "A/B": the object A, then its child B; a missing one ends the test.
  GameObject& at(const std::string& path) {
    GameObject* o = nullptr;
    std::size_t from = 0;
    while (from <= path.size()) {
      const std::size_t slash = std::min(path.find('/', from), path.size());
      const std::string name = path.substr(from, slash - from);
      o = o ? o->findChild(name) : world().find(name);
      if (!o) throw std::runtime_error("no object " + path);
      from = slash + 1;
    }
    return *o;
  }
  template <class T>
  T& component(const std::string& path) {
    T* c = at(path).getComponent<T>();
    if (!c) throw std::runtime_error(path + " has no such component");
    return *c;
  }
  void moveBy(const std::string& path, Vec3 d) {
    Transform& t = at(path).transform();
    const Vec3 p = t.position();
    t.setPosition({p.x + d.x, p.y + d.y, p.z + d.z});
  }
  /// A run paused by its pause button, as a player does.
  void pause() {
    component<Button>("PauseButton").press();
    frames(2);
    if (!at("RunScreen/PausePanel").activeInHierarchy()) throw std::runtime_error("the run did not pause");
  }

  StampExtras extras{540, 960};

 private:
  std::unique_ptr<Game> game_;
};

struct Case {
  const char* what;
  std::function<void(Booted&)> change;
  std::function<void(Booted&)> before = [](Booted&) {};  // sets the screen up first
};

/// Each case on a fresh boot of `scene` (paused first when `paused`): the stamps just before
/// and just after its change, no frame between them, differ when `changes`, else they agree.
void expectStamps(const std::string& scene, bool paused, const std::vector<Case>& cases, bool changes) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Booted b(scene);
    if (paused) b.pause();
    c.before(b);
    b.frames(1);
    const uint64_t was = b.stamp();
    c.change(b);
    if (changes) EXPECT_NE(b.stamp(), was) << c.what << " left the stamp as it was";
    else EXPECT_EQ(b.stamp(), was) << c.what << " changed the stamp";
  }
}

void showRewardCode(Booted& b) {
  b.at("MenuPanel").setActive(false);
  b.at("RewardCodePanel").setActive(true);
}

TEST(PictureStamp, WhatThePlayerWouldSeeChangeInTheMenuChangesIt) {
  expectStamps("Mainmenu", false, {
    {"a label's text", [](Booted& b) { b.component<Text>("MenuPanel/Titel").text = "Morvalon!"; }},
    {"a label's colour", [](Booted& b) { b.component<Text>("MenuPanel/Titel").color.g = 0.2f; }},
    {"a label's size", [](Booted& b) { b.component<Text>("MenuPanel/Titel").fontSize += 2; }},
    {"a label moved", [](Booted& b) { b.moveBy("MenuPanel/Titel", {0, 3, 0}); }},
    {"a button no longer interactable", [](Booted& b) { b.component<Button>("MenuPanel/PlayButton").interactable = false; }},
    {"a button's face", [](Booted& b) { b.component<Button>("MenuPanel/PlayButton").color.r = 0.6f; }},
    {"a button's width", [](Booted& b) { b.component<Button>("MenuPanel/PlayButton").width = 300.0f; }},
    {"a button deactivated", [](Booted& b) { b.at("MenuPanel/QuitButton").setActive(false); }},
    {"a panel shown", [](Booted& b) { b.at("ShopSelectorPanel").setActive(true); }},
    {"the camera moved", [](Booted& b) { b.moveBy("Camera", {0.5f, 0, 0}); }},
    {"the camera's background", [](Booted& b) { b.component<Camera>("Camera").background.b = 0.5f; }},
    {"a banner said", [](Booted& b) { b.world().say("Gekauft!", Tone::Good); }},
    {"the sound muted", [](Booted& b) { b.extras.muted = true; }},
    {"the mouse over the sound switch", [](Booted& b) { b.extras.speakerHovered = true; }},
    {"the sound switch held down", [](Booted& b) { b.extras.speakerPressed = true; },
     [](Booted& b) { b.extras.speakerHovered = true; }},
    {"the mouse over a button", [](Booted& b) { b.extras.hovered = &b.at("MenuPanel/PlayButton"); }},
    {"the mouse over another button", [](Booted& b) { b.extras.hovered = &b.at("MenuPanel/QuitButton"); },
     [](Booted& b) { b.extras.hovered = &b.at("MenuPanel/PlayButton"); }},
    {"a button held down", [](Booted& b) { b.extras.pressed = &b.at("MenuPanel/PlayButton"); },
     [](Booted& b) { b.extras.hovered = &b.at("MenuPanel/PlayButton"); }},
    {"the target's size", [](Booted& b) { b.extras.targetWidth = 1080, b.extras.targetHeight = 1920; }},
    {"the target's shape", [](Booted& b) { b.extras.targetWidth = 1280, b.extras.targetHeight = 720; }},
    {"an icon's size", [](Booted& b) { b.component<Icon>("ShopPanel/Skin1Bild").size += 4.0f; },
     [](Booted& b) { b.at("ShopPanel").setActive(true); }},
    {"the entry took the keyboard", [](Booted& b) { b.extras.focus = &b.at("RewardCodePanel/CodeText"); },
     showRewardCode},
    {"the caret blinked", [](Booted& b) { b.extras.caretOn = !b.extras.caretOn; },
     [](Booted& b) {
       showRewardCode(b);
       b.extras.focus = &b.at("RewardCodePanel/CodeText");
     }},
    {"a letter typed", [](Booted& b) { b.component<Text>("RewardCodePanel/CodeText").text += "x"; }, showRewardCode},
  }, true);
}

TEST(PictureStamp, WhatThePlayerWouldSeeChangeInAPausedRunChangesIt) {
  expectStamps("EndlessSpace", true, {
    {"the player's look", [](Booted& b) { b.component<Shape>("Planet(Clone)").fill.r = 0.1f; }},
    {"the player moved", [](Booted& b) { b.moveBy("Planet(Clone)", {0.3f, 0, 0}); }},
    {"the player hidden", [](Booted& b) { b.at("Planet(Clone)").setActive(false); }},
    {"an enemy's hit points (its badge)",
     [](Booted& b) { ++b.world().findObjectOfType<Enemy>()->PlanetLeben; },
     [](Booted& b) {  // the first enemy, brought into view
       GameObject& enemy = b.world().findObjectOfType<Enemy>()->gameObject();
       const Vec3 cam = b.at("Camera").transform().position();
       enemy.transform().setPosition({cam.x + 2.0f, cam.y + 3.0f, 0.0f});
     }},
    {"a HUD strip's colour", [](Booted& b) { b.world().findObjectOfType<Backdrop>()->color.a = 0.2f; }},
    {"a steering pad held", [](Booted& b) { b.extras.padLeft = true; }},
    {"the pause panel's button pressed away", [](Booted& b) { b.at("RunScreen/PausePanel").setActive(false); }},
  }, true);
}

TEST(PictureStamp, WhatThePlayerCannotSeeLeavesItAlone) {
  expectStamps("Mainmenu", false, {
    {"the caret's phase without an entry that has the keyboard", [](Booted& b) { b.extras.caretOn = !b.extras.caretOn; }},
    {"a hidden panel's label", [](Booted& b) { b.component<Text>("ShopSelectorPanel/ShopSelectorTitel").text = "x"; }},
    {"a button's hint", [](Booted& b) { b.component<Button>("MenuPanel/PlayButton").hint = "Noch nicht"; }},
  }, false);
  // the laid track far ahead of the camera
  expectStamps("EndlessSpace", true, {
    {"a look far out of view moved", [](Booted& b) {
       const Vec3 cam = b.at("Camera").transform().position();
       for (GameObject* o : b.world().objectsOfType(b.world().registry().find<Shape>()))
         if (Transform& t = o->transform(); std::fabs(t.position().y - cam.y) > 80.0f) {
           t.setPosition({t.position().x + 1.0f, t.position().y, 0.0f});
           return;
         }
       FAIL() << "no look far out of view";
     }},
  }, false);
}

TEST(PictureStamp, AMenuOrAPauseLeftAloneKeepsItsStampARunChangesItAsItMoves) {
  Booted menu("Mainmenu");
  const uint64_t shown = menu.stamp();
  for (int i = 0; i < 5 * 60; ++i) {
    menu.frames(1);
    ASSERT_EQ(menu.stamp(), shown) << "the menu's picture changed by itself at frame " << i;
  }

  // A run moves on each physics step (50 a second): a frame between two steps, with nothing
  // moved, is the picture before it again.
  Booted run("EndlessSpace");
  run.frames(30);
  const Transform& player = run.at("Planet(Clone)").transform();
  uint64_t last = run.stamp();
  int moving = 0;
  for (int i = 0; i < 60; ++i) {
    const float y = player.position().y;
    run.frames(1);
    const bool moved = player.position().y != y;
    const uint64_t now = run.stamp();
    EXPECT_EQ(now != last, moved) << "frame " << i << (moved ? ": the run moved on, its stamp did not" : ": nothing moved");
    moving += moved;
    last = now;
  }
  EXPECT_EQ(moving, 50) << "a second of the run, one physics step after another";
  run.pause();
  const uint64_t paused = run.stamp();
  for (int i = 0; i < 5 * 60; ++i) {
    run.frames(1);
    ASSERT_EQ(run.stamp(), paused) << "the paused run's picture changed by itself at frame " << i;
  }
}

// A trail's particles age with the real time between frames, paused or not: while one may
// show, no two frames are alike; one far out of view (a comet ahead on the track) or gone
// leaves the picture standing still.
TEST(PictureStamp, ATrailInViewMakesEveryFrameNew) {
  Booted b("EndlessSpace");
  b.pause();
  const Vec3 cam = b.at("Camera").transform().position();
  bool farTrail = false;
  for (GameObject* o : b.world().objectsOfType(b.world().registry().find<Trail>()))
    farTrail |= o->activeInHierarchy() && !o->sleeping() && std::fabs(o->transform().position().y - cam.y) > 50.0f;
  ASSERT_TRUE(farTrail) << "the track ahead has no comet to try";
  const uint64_t still = b.stamp();
  b.frames(10);
  EXPECT_EQ(b.stamp(), still) << "a trail far out of view moved the picture";

  GameObject& player = b.at("Planet(Clone)");
  b.world().addComponent<Trail>(player);
  uint64_t last = b.stamp();
  for (int i = 0; i < 10; ++i) {
    b.frames(1);
    EXPECT_NE(b.stamp(), last) << "frame " << i;
    last = b.stamp();
  }
  player.setActive(false);
  b.frames(1);
  const uint64_t hidden = b.stamp();
  b.frames(10);
  EXPECT_EQ(b.stamp(), hidden);
}

// The window hands the stamp the looks its renderer's index finds near the view, so that the
// stamp does not grow with the laid track; they must be the looks a walk over every one keeps.
TEST(PictureStampNearView, TheRenderersLooksNearTheViewGiveTheStampOfEveryLook) {
  Booted run("EndlessSpace");
  run.at("Planet(Clone)").setTag("GodSpieler");  // hazards break on it: the run goes on
  Renderer renderer;
  for (int second = 0; second < 20; ++second) {
    run.frames(60);
    for (auto [w, h] : {std::pair{540, 960}, std::pair{1920, 1080}}) {
      StampExtras all = run.extras;
      all.targetWidth = w;
      all.targetHeight = h;
      StampExtras near = all;
      near.looks = &renderer.looksNearView(run.world(), w, h);
      EXPECT_EQ(pictureStamp(run.world(), near), pictureStamp(run.world(), all)) << "after " << second + 1 << " s at " << w << "x" << h;
    }
  }
}

}  // namespace
}  // namespace mv
