// What a buy button charges is what it says: for every button of the main menu that takes
// Monde when pressed, the Monde taken equal the number its label (or, for a button that only says
// "Jetzt kaufen", its panel) shows before the press. A price changed in one place and not the
// other fails here, whichever place it is.
#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/Game.h"

namespace mv {
namespace {

constexpr Nanos kFrame = kNanosPerSecond / 60;
constexpr int32_t kRich = 100000;

std::string pathOf(const GameObject& o) { return o.parent() ? pathOf(*o.parent()) + "/" + o.name() : o.name(); }

/// Every price written as "N Monde" in `text`; "+100 Monde" is a gift, not a price.
void pricesIn(const std::string& text, std::set<int32_t>& found) {
  static const std::string unit = " Monde";
  for (std::size_t at = text.find(unit); at != std::string::npos; at = text.find(unit, at + 1)) {
    std::size_t digits = at;
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(text[digits - 1]))) --digits;
    if (digits == at || (digits > 0 && text[digits - 1] == '+')) continue;
    found.insert(std::stoi(text.substr(digits, at - digits)));
  }
}

/// Every price shown in the texts of `o` and of what lies below it.
std::set<int32_t> pricesShownIn(const GameObject& o) {
  std::set<int32_t> found;
  if (const Text* t = o.getComponent<Text>()) pricesIn(t->text, found);
  for (const GameObject* c : o.children()) {
    if (c->getComponent<Button>()) continue;  // another button's price is not this one's
    const std::set<int32_t> below = pricesShownIn(*c);
    found.insert(below.begin(), below.end());
  }
  return found;
}

/// A fresh menu on a rich player's save with the button's panel showing, as a player sees it.
struct Menu {
  std::unique_ptr<Game> game;
  explicit Menu() {
    GameOptions o;
    o.assets = MORVALON_TEST_ASSETS;
    game = std::make_unique<Game>(o);
    std::string err;
    if (!game->boot("Mainmenu", err)) throw std::runtime_error(err);
    game->store().write("Monde", kRich);
    game->world().frame(kFrame);
  }
  World& world() { return game->world(); }
  void showPanelOf(GameObject& button) {
    for (GameObject* o = &button; o; o = o->parent()) o->setActive(true);
    world().frame(kFrame);  // the views write their labels
  }
};

TEST(Prices, EveryBuyButtonChargesThePriceItShows) {
  std::vector<std::string> buttons;
  {
    Menu m;
    for (GameObject* o : m.world().objectsOfType(m.world().registry().find<Button>()))
      if (o->getComponent<Button>()->interactable) buttons.push_back(pathOf(*o));
  }
  int buyButtons = 0;
  for (const std::string& path : buttons) {
    Menu m;
    GameObject* b = nullptr;
    for (GameObject* o : m.world().objectsOfType(m.world().registry().find<Button>()))
      if (pathOf(*o) == path) b = o;
    ASSERT_NE(b, nullptr) << path;
    m.showPanelOf(*b);
    std::set<int32_t> shown = pricesShownIn(*b);
    if (shown.empty() && b->parent()) shown = pricesShownIn(*b->parent());
    const int32_t before = m.game->store().read("Monde", 0);
    b->getComponent<Button>()->press();
    m.world().frame(kFrame);
    if (m.world().sceneName() != "Mainmenu" || m.world().quitRequested()) continue;
    const int32_t charged = before - m.game->store().read("Monde", 0);
    if (charged <= 0) {
      // a button that takes nothing shows no price of its own
      EXPECT_TRUE(pricesShownIn(*b).empty()) << path << " shows a price but charges nothing";
      continue;
    }
    ++buyButtons;
    ASSERT_EQ(shown.size(), 1u) << path << " charges " << charged << " Monde but shows " << shown.size()
                                << " prices";
    EXPECT_EQ(charged, *shown.begin()) << path << " shows " << *shown.begin() << " Monde";
  }
  // 15 skins, the shots and two power-ups, three trails and the frozen ammunition, the season pass
  EXPECT_EQ(buyButtons, 23);
}

}  // namespace
}  // namespace mv
