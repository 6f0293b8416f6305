// MenuWalk.h — every screen of the main menu that a player can reach by pressing buttons, found
// by pressing every button of every screen found so far: a panel added later is walked without
// touching the tests that use this. A screen is the set of panels that show; each comes with the
// presses that lead there from the start.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/Game.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Panel.h"

namespace mv::test {

inline constexpr Nanos kMenuFrame = kNanosPerSecond / 60;

/// An object's names from the root, "SeasonPanel/SeasonPassLvl1Button": the same in every boot.
inline std::string pathOf(const GameObject& o) { return o.parent() ? pathOf(*o.parent()) + "/" + o.name() : o.name(); }

inline GameObject* byPath(World& w, const std::string& path) {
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
inline std::string screenOf(World& w) {
  std::set<std::string> shown;
  for (GameObject* o : w.objectsOfType(w.registry().find<Panel>()))
    if (!o->destroyed() && o->activeInHierarchy()) shown.insert(o->name());
  std::string s;
  for (const std::string& n : shown) s += (s.empty() ? "" : "+") + n;
  return s;
}

/// What the save holds when a menu boots, key by key.
using SaveValues = std::vector<std::pair<std::string, int32_t>>;
/// A player who owns the pass (so the locker can be reached) and has some Monde.
inline SaveValues passOwner() { return {{"Season1Pass", 1}, {"Monde", 90}}; }

/// A menu booted on a save holding `save`, walked along `presses`.
class Menu {
 public:
  explicit Menu(const std::vector<std::string>& presses, const SaveValues& save = passOwner()) {
    GameOptions o;
    o.assets = MORVALON_TEST_ASSETS;
    game_ = std::make_unique<Game>(o);
    std::string err;
    if (!game_->boot("Mainmenu", err)) throw std::runtime_error(err);
    for (const auto& [key, value] : save) game_->store().write(key, value);
    game_->world().frame(kMenuFrame);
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
  void frame() { world().frame(kMenuFrame); }

 private:
  bool settle() {
    const std::string scene = world().sceneName();
    world().frame(kMenuFrame);
    return !world().quitRequested() && world().sceneName() == scene;
  }
  std::unique_ptr<Game> game_;
};

/// Every screen reachable from the main panel by presses on a save holding `save`, with the
/// presses that lead there.
inline std::map<std::string, std::vector<std::string>> menuScreens(const SaveValues& save = passOwner()) {
  std::map<std::string, std::vector<std::string>> screens;
  std::deque<std::string> open;
  const std::string main = screenOf(Menu({}, save).world());
  screens[main] = {};
  open.push_back(main);
  while (!open.empty()) {
    const std::vector<std::string> at = screens[open.front()];
    open.pop_front();
    Menu here(at, save);
    std::vector<std::string> buttons;
    for (GameObject* o : here.world().objectsOfType(here.world().registry().find<Button>()))
      if (o->activeInHierarchy() && o->getComponent<Button>()->interactable) buttons.push_back(pathOf(*o));
    for (const std::string& b : buttons) {
      std::vector<std::string> path = at;
      path.push_back(b);
      Menu next(at, save);
      if (!next.press(b)) continue;  // a level, a run, the quit button: not a menu screen
      const std::string screen = screenOf(next.world());
      if (screens.count(screen)) continue;
      screens[screen] = path;
      open.push_back(screen);
    }
  }
  return screens;
}

}  // namespace mv::test
