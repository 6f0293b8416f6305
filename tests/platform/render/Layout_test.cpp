// Every screen a player can reach holds together as drawn at 540×960: every panel of the main
// menu (walked by presses, so a panel added later is covered too) and the run's screens (playing
// with the HUD, paused, game over, a level's caption and its finish). Measured with the real
// fonts through the renderer's own layout, the boxes the window's presses use. With the HUD's
// numbers at ten digits: no label leaves its button, its panel's card or the play area; nothing
// drawn covers anything else; pressable things are tall enough for a finger and far enough
// apart (the sound switch among them); the sound switch covers nothing; text is big enough and
// stands out from its card.
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <sstream>

#include "catalog/Catalog.h"
#include "inventory/Inventory.h"
#include "inventory/MoneyUI.h"
#include "inventory/PowerUpInventory.h"
#include "platform/render/Renderer.h"
#include "platform/render/UiLayout.h"
#include "platform/render/UiPainter.h"
#include "platform/ui/Text.h"
#include "run/Bullet.h"
#include "run/LevelManager.h"
#include "support/MenuWalk.h"

namespace mv {
namespace {

using Kind = UiLayout::Piece::Kind;

// What a finger needs on a phone 390 CSS pixels wide, which shows the 540 reference units: 36
// CSS px tall and 6 apart, some 50 and 8.3 units.
constexpr float kUnitsPerCssPx = kReferenceWidth / 390.0f;
constexpr float kMinHeight = 36.0f * kUnitsPerCssPx;
constexpr float kMinGap = 6.0f * kUnitsPerCssPx;
constexpr int kMinTextPx = 12;         // smaller is not read on a phone
constexpr float kMinContrast = 4.5f;  // text against its card
constexpr int32_t kTenDigits = 1999999999;

const char* kindName(Kind k) {
  switch (k) {
    case Kind::Label: return "label";
    case Kind::Button: return "button";
    case Kind::ButtonLabel: return "button label";
    case Kind::Icon: return "icon";
    case Kind::Entry: return "entry";
    case Kind::Card: return "card";
  }
  return "?";
}

std::string boxText(const UiBox& b) {
  std::ostringstream s;
  s << "[" << std::lround(b.cx - b.hw) << ".." << std::lround(b.cx + b.hw) << " × " << std::lround(b.cy - b.hh) << ".."
    << std::lround(b.cy + b.hh) << "]";
  return s.str();
}

bool inside(const UiBox& in, const UiBox& out, float insetX = 0, float insetY = 0) {
  const float e = 0.5f;  // rounding of measured pixels
  return in.cx - in.hw >= out.cx - out.hw + insetX - e && in.cx + in.hw <= out.cx + out.hw - insetX + e &&
         in.cy - in.hh >= out.cy - out.hh + insetY - e && in.cy + in.hh <= out.cy + out.hh - insetY + e;
}
/// The distance between two boxes; 0 when they touch or overlap.
float gapBetween(const UiBox& a, const UiBox& b) {
  const float dx = std::max(0.0f, std::fabs(a.cx - b.cx) - a.hw - b.hw);
  const float dy = std::max(0.0f, std::fabs(a.cy - b.cy) - a.hh - b.hh);
  return std::sqrt(dx * dx + dy * dy);
}
bool overlap(const UiBox& a, const UiBox& b) {
  return std::fabs(a.cx - b.cx) < a.hw + b.hw - 0.5f && std::fabs(a.cy - b.cy) < a.hh + b.hh - 0.5f;
}

float luminance(Color c) {
  auto ch = [](float v) { return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
  return 0.2126f * ch(c.r) + 0.7152f * ch(c.g) + 0.0722f * ch(c.b);
}
float contrast(Color a, Color b) {
  const float la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

const GameObject* outermostPanel(const GameObject* o) {
  const GameObject* found = nullptr;
  for (const GameObject* a = o->parent(); a; a = a->parent())
    if (a->getComponent<Panel>()) found = a;
  return found;
}

/// The HUD's numbers at ten digits, where the screen has them: the wallet, the run's score and
/// highscore, its shots and power-ups. One frame later the game has written them to its labels.
void tenDigits(World& w) {
  if (MoneyUI* m = w.findObjectOfType<MoneyUI>()) {
    m->setMonde(kTenDigits);
    m->setSonnen(kTenDigits);
    m->setXP(kTenDigits);
    m->setLevel(4472);  // what that much XP gives
  }
  if (LevelManager* l = w.findObjectOfType<LevelManager>()) l->Score = kTenDigits;
  if (Bullet* b = w.findObjectOfType<Bullet>()) b->StandardMunition = kTenDigits;
  if (Inventory* inv = Inventory::live(w)) inv->setMunition(kTenDigits);
  if (PowerUpInventory* p = w.findObjectOfType<PowerUpInventory>())
    for (std::size_t i = 0; i < p->catalog().powerUps.size(); ++i) p->set(i, kTenDigits);
  w.frame(test::kMenuFrame);
}

/// The smallest pressable height and gap seen so far, and where: the figures for a phone.
struct Smallest {
  float height = 1e9f, gap = 1e9f;
  std::string tallest, closest;
  void say(const char* what) const {
    const float css = 390.0f / kReferenceWidth;  // CSS pixels per unit on a phone 390 wide
    std::cout << "[ layout   ] " << what << ": smallest button " << height << " units (" << height * css
              << " CSS px at 390 wide), " << tallest << "; smallest gap " << gap << " units (" << gap * css
              << " CSS px), " << closest << "\n";
  }
};

/// Everything wrong with the screen now, one line each: the screen, the object path, the boxes.
std::vector<std::string> faultsOf(World& w, const std::string& screen, Smallest& smallest) {
  Warnings warnings{nullptr};
  TextCache text("/usr/share/fonts/truetype/dejavu", warnings);
  UiLayout layout(text);
  const std::vector<UiLayout::Piece> pieces = layout.pieces(w);
  std::vector<std::string> faults;
  auto fault = [&](const UiLayout::Piece& p, const std::string& what) {
    faults.push_back(screen + ": " + test::pathOf(*p.obj) + " (" + kindName(p.kind) + " " + boxText(p.box) + ") " + what);
  };
  auto name = [](const UiLayout::Piece& p) {
    return test::pathOf(*p.obj) + " (" + kindName(p.kind) + " " + boxText(p.box) + ")";
  };
  const UiBox playArea{0, 0, kReferenceWidth * 0.5f, kReferenceHeight * 0.5f};
  auto cardOf = [&](const GameObject* panel) -> const UiLayout::Piece* {
    for (const UiLayout::Piece& p : pieces)
      if (p.kind == Kind::Card && p.obj == panel) return &p;
    return nullptr;
  };
  auto buttonOf = [&](const GameObject* o) -> const UiLayout::Piece* {
    for (const UiLayout::Piece& p : pieces)
      if (p.kind == Kind::Button && p.obj == o) return &p;
    return nullptr;
  };
  const bool padsShown = Renderer::hasPads(w);

  for (const UiLayout::Piece& p : pieces) {
    if (p.kind == Kind::Card) continue;
    // in the play area, and on its panel's card
    if (!inside(p.box, playArea)) fault(p, "leaves the play area");
    if (const GameObject* panel = outermostPanel(p.obj))
      if (const UiLayout::Piece* card = cardOf(panel); card && !inside(p.box, card->box))
        fault(p, "is outside its panel's card " + boxText(card->box));
    // a button's label inside its face (the rim is 2 units)
    if (p.kind == Kind::ButtonLabel)
      if (const UiLayout::Piece* b = buttonOf(p.obj); b && !inside(p.box, b->box, 4.0f, 1.0f))
        fault(p, "runs outside its button " + boxText(b->box));
    if ((p.kind == Kind::Label || p.kind == Kind::ButtonLabel) && p.px < kMinTextPx)
      fault(p, "is drawn " + std::to_string(p.px) + " px tall");
    // text that stands out from the card it sits on
    if (p.kind == Kind::Label && outermostPanel(p.obj)) {
      const Text* t = p.obj->getComponent<Text>();
      const Rgba f = UiPainter::kCardFill;
      const Color card{f.r / 255.0f, f.g / 255.0f, f.b / 255.0f, 1.0f};
      if (const float c = contrast(t->color, card); c < kMinContrast)
        fault(p, "has a contrast of " + std::to_string(c).substr(0, 4) + ":1 against its card");
    }
    // the sound switch, on every screen, covers nothing
    if (overlap(p.box, UiLayout::speakerBox()))
      fault(p, "is under the sound switch " + boxText(UiLayout::speakerBox()));
  }

  // what is drawn covers nothing else (a dimmed screen below a modal panel is not looked at)
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const UiLayout::Piece& a = pieces[i];
    if (a.dimmed || a.kind == Kind::ButtonLabel) continue;
    for (std::size_t j = i + 1; j < pieces.size(); ++j) {
      const UiLayout::Piece& b = pieces[j];
      if (b.dimmed || b.kind == Kind::ButtonLabel || a.obj == b.obj || !overlap(a.box, b.box)) continue;
      if (a.kind == Kind::Card || b.kind == Kind::Card) {
        const UiLayout::Piece& card = a.kind == Kind::Card ? a : b;
        const UiLayout::Piece& other = a.kind == Kind::Card ? b : a;
        if (card.modal) continue;  // a modal panel is meant to lie over what is below
        if (other.kind == Kind::Card || outermostPanel(other.obj) != card.obj)
          fault(card, "covers " + name(other));
        continue;
      }
      // a picture on its own button (the locker's slots) belongs to it
      if ((a.kind == Kind::Icon && a.obj->parent() == b.obj) || (b.kind == Kind::Icon && b.obj->parent() == a.obj)) continue;
      fault(a, "overlaps " + name(b));
    }
  }

  // pressable: tall enough and far enough apart, the sound switch and the steering pads among them
  std::vector<std::pair<std::string, UiBox>> pressable;
  for (const UiLayout::Piece& p : pieces)
    if (p.kind == Kind::Button && !p.dimmed) pressable.emplace_back(name(p), p.box);
  pressable.emplace_back("the sound switch " + boxText(UiLayout::speakerBox()), UiLayout::speakerBox());
  if (!inside(UiLayout::speakerBox(), playArea))
    faults.push_back(screen + ": the sound switch " + boxText(UiLayout::speakerBox()) + " leaves the play area");
  if (padsShown) {
    pressable.emplace_back("the left steering pad " + boxText(Renderer::leftPad()), Renderer::leftPad());
    pressable.emplace_back("the right steering pad " + boxText(Renderer::rightPad()), Renderer::rightPad());
  }
  for (std::size_t i = 0; i < pressable.size(); ++i) {
    const auto& [an, ab] = pressable[i];
    if (ab.hh * 2.0f < smallest.height) {
      smallest.height = ab.hh * 2.0f;
      smallest.tallest = screen + ": " + an;
    }
    if (ab.hh * 2.0f < kMinHeight - 0.01f)
      faults.push_back(screen + ": " + an + " is " + std::to_string(std::lround(ab.hh * 2)) + " units tall");
    for (std::size_t j = i + 1; j < pressable.size(); ++j) {
      const auto& [bn, bb] = pressable[j];
      const float g = gapBetween(ab, bb);
      if (g < smallest.gap) {
        smallest.gap = g;
        smallest.closest = screen + ": " + an + " and " + bn;
      }
      if (g < kMinGap)
        faults.push_back(screen + ": " + an + " is " + std::to_string(std::lround(g)) + " units from " + bn);
    }
  }
  return faults;
}

/// A run booted on a fresh save, `frames` in.
std::unique_ptr<Game> run(const std::string& scene, int frames) {
  GameOptions o;
  o.assets = MORVALON_TEST_ASSETS;
  auto g = std::make_unique<Game>(o);
  std::string err;
  if (!g->boot(scene, err)) throw std::runtime_error(err);
  for (int i = 0; i < frames; ++i) g->world().frame(test::kMenuFrame);
  return g;
}

/// Frames until `done` holds (at most ten seconds); false if it never did.
template <class Done>
bool framesUntil(World& w, Done done) {
  for (int i = 0; i < 600 && !done(); ++i) w.frame(test::kMenuFrame);
  return done();
}

std::string report(const std::vector<std::string>& faults) {
  std::string s = std::to_string(faults.size()) + " faults:\n";
  for (const std::string& f : faults) s += "  " + f + "\n";
  return s;
}

/// A player who has everything: every skin and trail (the locker full, every shop button says
/// "✓ Gekauft"), the season pass and a high level.
test::SaveValues collector() {
  test::SaveValues save = test::passOwner();
  const std::shared_ptr<const Catalog> catalog = gameCatalog();
  for (const catalog::Skin& s : catalog->skins) save.emplace_back(s.key, 1);
  for (const catalog::Trail& t : catalog->trails) save.emplace_back(t.key, 1);
  save.emplace_back("XP", 10000);
  save.emplace_back("AktivesLevel", 10);
  return save;
}

TEST(Layout, EveryMenuScreenHoldsTogether) {
  std::vector<std::string> faults;
  Smallest smallest;
  for (const auto& [who, save] : {std::pair{"", test::passOwner()}, std::pair{" (owning everything)", collector()}}) {
    const auto screens = test::menuScreens(save);
    ASSERT_GE(screens.size(), 9u);
    for (const auto& [screen, presses] : screens) {
      test::Menu m(presses, save);
      tenDigits(m.world());
      for (std::string& f : faultsOf(m.world(), screen + who, smallest)) faults.push_back(std::move(f));
    }
  }
  smallest.say("menus");
  EXPECT_TRUE(faults.empty()) << report(faults);
}

TEST(Layout, EveryRunScreenHoldsTogether) {
  std::vector<std::string> faults;
  Smallest smallest;
  auto look = [&](World& w, const std::string& screen) {
    tenDigits(w);
    for (std::string& f : faultsOf(w, screen, smallest)) faults.push_back(std::move(f));
  };
  for (const char* scene : {"EndlessSpace", "EndlessSpaceWinter"}) {
    auto g = run(scene, 30);
    World& w = g->world();
    look(w, std::string(scene) + " playing");
    w.find("PauseButton")->getComponent<Button>()->press();
    w.frame(test::kMenuFrame);
    look(w, std::string(scene) + " paused");
  }
  {
    auto g = run("EndlessSpace", 30);
    World& w = g->world();
    GameObject* planet = w.findWithTag("Spieler");
    ASSERT_NE(planet, nullptr);
    std::string err;
    const TemplateRef enemy{w.assets().templ("hazards/Enemy", err)};
    ASSERT_TRUE(enemy) << err;
    w.instantiate(enemy, planet->transform().position() + Vec3{0.0f, 1.2f, 0.0f});
    GameObject* retry = w.find("RetryPanel");
    ASSERT_TRUE(framesUntil(w, [&] { return retry->activeInHierarchy(); })) << "the run did not end";
    look(w, "EndlessSpace game over");
  }
  {
    auto g = run("Level2", 10);
    World& w = g->world();
    look(w, "Level2 with its caption");
    // the finish comes long after the caption has gone
    GameObject* caption = w.find("LevelTitel");
    ASSERT_TRUE(framesUntil(w, [&] { return !caption->activeInHierarchy(); }));
    GameObject* planet = w.findWithTag("Spieler");
    GameObject* finish = w.find("Ziel");
    ASSERT_TRUE(planet && finish);
    planet->transform().setPosition(finish->transform().position());
    GameObject* panel = w.find("LevelFinishPanel");
    ASSERT_TRUE(framesUntil(w, [&] { return panel->activeInHierarchy(); })) << "the finish did not show";
    look(w, "Level2 finished");
  }
  smallest.say("runs");
  EXPECT_TRUE(faults.empty()) << report(faults);
}

}  // namespace
}  // namespace mv
