// Every screen of the main menu that a player can reach by pressing buttons has a way back: a
// showing button marked for Escape (the back of phones and browsers), and pressing Escape again
// and again ends on the main panel. A panel added later without a way back fails here. Every
// screen also holds something to read and something to press.
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <set>

#include "app/Game.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Panel.h"

namespace mv {
namespace {

constexpr Nanos kFrame = kNanosPerSecond / 60;

/// An object's names from the root, "SeasonPanel/SeasonPassLvl1Button": the same in every boot.
std::string pathOf(const GameObject& o) {
  return o.parent() ? pathOf(*o.parent()) + "/" + o.name() : o.name();
}

GameObject* byPath(World& w, const std::string& path) {
  std::size_t slash = path.find('/');
  GameObject* o = w.find(path.substr(0, slash));
  while (o && slash != std::string::npos) {
    const std::size_t next = path.find('/', slash + 1);
    o = o->findChild(path.substr(slash + 1, next == std::string::npos ? std::string::npos : next - slash - 1));
    slash = next;
  }
  return o;
}

/// Which panels show: the screen the player sees.
std::string screenOf(World& w) {
  std::set<std::string> shown;
  for (GameObject* o : w.objectsOfType(w.registry().find<Panel>()))
    if (!o->destroyed() && o->activeInHierarchy()) shown.insert(o->name());
  std::string s;
  for (const std::string& n : shown) s += (s.empty() ? "" : "+") + n;
  return s;
}

/// A menu booted on a save of a player who owns the pass (so the locker can be reached) and
/// has some Monde, walked along `presses`.
class Menu {
 public:
  explicit Menu(const std::vector<std::string>& presses) {
    GameOptions o;
    o.assets = MORVALON_TEST_ASSETS;
    game_ = std::make_unique<Game>(o);
    std::string err;
    if (!game_->boot("Mainmenu", err)) throw std::runtime_error(err);
    game_->store().write("Season1Pass", 1);
    game_->store().write("Monde", 90);
    game_->world().frame(kFrame);
    for (const std::string& p : presses) press(p);
  }
  World& world() { return game_->world(); }
  /// Presses the button at `path` as a player would; false if it left the menu (a scene load,
  /// the quit button) or was not there to press.
  bool press(const std::string& path) {
    GameObject* o = byPath(world(), path);
    if (!o || !o->activeInHierarchy()) return false;
    o->getComponent<Button>()->press();
    return settle();
  }
  bool escape() {
    goBack(world());
    return settle();
  }

 private:
  bool settle() {
    const std::string scene = world().sceneName();
    world().frame(kFrame);
    return !world().quitRequested() && world().sceneName() == scene;
  }
  std::unique_ptr<Game> game_;
};

struct Screen {
  std::vector<std::string> presses;  // how to get there from the start
};

TEST(MenuWayBack, EveryScreenHasAWayBackAndEscapeEndsOnTheMainPanel) {
  std::map<std::string, Screen> screens;
  std::deque<std::string> open;
  const std::string main = screenOf(Menu({}).world());
  ASSERT_EQ(main, "MenuPanel");
  screens[main] = {};
  open.push_back(main);
  while (!open.empty()) {
    const Screen at = screens[open.front()];
    open.pop_front();
    Menu here(at.presses);
    std::vector<std::string> buttons;
    for (GameObject* o : here.world().objectsOfType(here.world().registry().find<Button>()))
      if (o->activeInHierarchy() && o->getComponent<Button>()->interactable) buttons.push_back(pathOf(*o));
    for (const std::string& b : buttons) {
      std::vector<std::string> path = at.presses;
      path.push_back(b);
      Menu next(at.presses);
      if (!next.press(b)) continue;  // a level, a run, the quit button: not a menu screen
      const std::string screen = screenOf(next.world());
      if (screens.count(screen)) continue;
      screens[screen] = {path};
      open.push_back(screen);
    }
  }
  // the shop, its skins, skins with trails, the levels, the season pass and its purchase, the
  // locker and the reward code at least
  EXPECT_GE(screens.size(), 9u);
  for (const auto& [screen, how] : screens) {
    Menu m(how.presses);
    World& w = m.world();
    // something to read and something to press on every showing panel
    for (GameObject* p : w.objectsOfType(w.registry().find<Panel>())) {
      if (!p->activeInHierarchy()) continue;
      int labels = 0, buttons = 0;
      std::vector<GameObject*> stack(p->children().begin(), p->children().end());
      while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        if (!o->activeInHierarchy()) continue;
        stack.insert(stack.end(), o->children().begin(), o->children().end());
        if (o->getComponent<Button>()) ++buttons;
        else if (const Text* t = o->getComponent<Text>(); t && !t->text.empty()) ++labels;
      }
      EXPECT_GT(labels, 0) << p->name() << " shows nothing to read (on " << screen << ")";
      EXPECT_GT(buttons, 0) << p->name() << " has nothing to press (on " << screen << ")";
    }
    if (screen == main) {
      EXPECT_EQ(backButton(w), nullptr) << "Escape on the main panel must do nothing";
      continue;
    }
    GameObject* back = backButton(w);
    ASSERT_NE(back, nullptr) << screen << " has no way back";
    // a way back a player can see and touch: it says where it goes, sits on a showing panel,
    // and a finger on it leaves this screen (without Escape, as on a phone)
    const Text* label = back->getComponent<Text>();
    for (const GameObject* c : back->children())
      if (!label) label = c->getComponent<Text>();
    ASSERT_NE(label, nullptr) << pathOf(*back) << " has no label";
    EXPECT_TRUE(label->text == "Zurück" || label->text == "Weiter") << pathOf(*back) << " says \"" << label->text << "\"";
    const GameObject* panel = back->parent();
    while (panel && !panel->getComponent<Panel>()) panel = panel->parent();
    EXPECT_TRUE(panel && panel->activeInHierarchy()) << pathOf(*back) << " is on no showing panel";
    {
      Menu tapped(how.presses);
      ASSERT_TRUE(tapped.press(pathOf(*back))) << pathOf(*back) << " left the menu";
      EXPECT_NE(screenOf(tapped.world()), screen) << "a finger on " << pathOf(*back) << " stays on " << screen;
    }
    std::string now = screen;
    int steps = 0;
    while (now != main && steps < 5) {
      ASSERT_TRUE(m.escape()) << "Escape left the menu from " << now;
      const std::string then = screenOf(w);
      ASSERT_NE(then, now) << "Escape does nothing on " << now;
      now = then;
      ++steps;
    }
    EXPECT_EQ(now, main) << "Escape from " << screen << " does not lead back to the main panel";
  }
}

TEST(MenuWayBack, TheWayBackIsTheVisibleZurueckOfThePanelOnTop) {
  // over the season pass, the purchase panel's own button is the one Escape presses
  Menu m({"MenuPanel/ShowSeasonPanel", "SeasonPanel/ShowSeason1PassPanel"});
  GameObject* back = backButton(m.world());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(pathOf(*back), "BuySeasonPassPanel/BackButtonSeasonPanel");
  ASSERT_TRUE(m.escape());
  EXPECT_EQ(screenOf(m.world()), "SeasonPanel");
}

}  // namespace
}  // namespace mv
