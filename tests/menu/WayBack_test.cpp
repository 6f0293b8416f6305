// Every screen of the main menu that a player can reach by pressing buttons has a way back: a
// showing button marked for Escape (the back of phones and browsers), and pressing Escape again
// and again ends on the main panel. A panel added later without a way back fails here. Every
// screen also holds something to read and something to press.
#include <gtest/gtest.h>

#include "support/MenuWalk.h"

namespace mv {
namespace {

using test::Menu;
using test::pathOf;
using test::screenOf;

TEST(MenuWayBack, EveryScreenHasAWayBackAndEscapeEndsOnTheMainPanel) {
  const std::string main = screenOf(Menu({}).world());
  ASSERT_EQ(main, "MenuPanel");
  const std::map<std::string, std::vector<std::string>> screens = test::menuScreens();
  // the shop, its skins, skins with trails, the levels, the season pass and its purchase, the
  // locker and the reward code at least
  EXPECT_GE(screens.size(), 9u);
  for (const auto& [screen, presses] : screens) {
    Menu m(presses);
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
      Menu tapped(presses);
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
