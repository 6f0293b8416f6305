// The software renderer on the real scenes: what ends up in the pixels, where, and when not.
#include <gtest/gtest.h>

#include <zlib.h>  // Required for: uncompress(), to read the PNGs back

#include <cmath>
#include <fstream>
#include <sstream>

#include "app/Game.h"
#include "app/runner/ScenarioRunner.h"
#include "platform/core/Camera.h"
#include "platform/render/Png.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shape.h"
#include "platform/render/UiLayout.h"
#include "platform/ui/Backdrop.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "run/Enemy.h"
#include "support/Files.h"

namespace mv {
namespace {

// A pixel position on a canvas, x to the right and y downwards from the top left corner. Both
// converters of the fixture return it, and the tests pass it on to Canvas::at.
struct Frame {
  int x, y;
};

/// A booted game and a renderer that records its warnings.
class RenderedScene : public ::testing::Test {
 protected:
  // Builds a fresh Game on a save inside dir_, loads the scene and runs it for some sixtieths of a
  // second, so that 30 frames are half a second of play. It returns void because ASSERT_TRUE needs
  // that, and a failed assertion leaves only this helper. A second call would replace the game,
  // and with it every object pointer taken before.
  void boot(const std::string& scene, int frames = 2) {
    GameOptions o;
    o.assets = MORVALON_TEST_ASSETS;
    o.save = dir_.path() / "save.db";
    game_ = std::make_unique<Game>(o);
    std::string err;
    ASSERT_TRUE(game_->boot(scene, err)) << err;
    for (int i = 0; i < frames; ++i) world().frame(kNanosPerSecond / 60);
  }
  World& world() { return game_->world(); }
  // Each call paints a new canvas of the given size, but with the fixture's one renderer, so what
  // that keeps between pictures (trails, warnings already given) carries over. No world frame runs
  // here: two pictures in a row show the same moment, and a difference between them comes from
  // what the test changed in between.
  Canvas draw(int w = 540, int h = 960) {
    Canvas c(w, h);
    renderer_.draw(world(), c, 0.0f);
    return c;
  }
  /// Where a world point lands on a 540×960 target.
  Frame toScreen(Vec3 p) {
    // The scene has to hold a Camera, since the pointer is used unchecked.
    Camera* cam = world().findObjectOfType<Camera>();
    const Vec3 cp = cam->gameObject().transform().position();
    // The camera's size is half the height it sees, so 960 pixels cover twice that many units.
    // With a size of 9 that is 960 / 18 ≈ 53.3 pixels per unit, and a point 4 units above the
    // camera lands on row 480 - 213.3, cut to 266. The y term is subtracted because world y grows
    // upwards and pixel rows grow downwards.
    const float ppu = 960.0f / (2.0f * cam->size);
    return {static_cast<int>(270.0f + (p.x - cp.x) * ppu), static_cast<int>(480.0f - (p.y - cp.y) * ppu)};
  }
  /// Where a reference-canvas point lands on a 540×960 target.
  static Frame uiToScreen(Vec2 p) { return {static_cast<int>(270.0f + p.x), static_cast<int>(480.0f - p.y)}; }

  // Compares two pictures pixel for pixel, all four channels, over a rectangle whose right and
  // bottom edges x1 and y1 are left out. Both canvases must cover the rectangle. An empty one
  // counts as the same, so the limits have to span something for a true result to mean anything.
  static bool sameRegion(const Canvas& a, const Canvas& b, int x0, int y0, int x1, int y1) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (pack(a.at(x, y)) != pack(b.at(x, y))) return false;
    return true;
  }

  // The order of these members matters, because they are destroyed from the last to the first: the
  // game goes before the directory that holds its save, and the renderer goes before the list its
  // callback writes to.
  test::TempDir dir_;
  std::unique_ptr<Game> game_;
  std::vector<std::string> warnings_;
  // The callback captures this, so the renderer has to stay within the fixture's lifetime. The
  // fonts come from a fixed system directory; without them a scene with labels gives a warning,
  // and the tests that expect none fail.
  Renderer renderer_{RendererOptions{"/usr/share/fonts/truetype/dejavu",
                                     [this](const std::string& m) { warnings_.push_back(m); }}};
};

// The scale is the smaller of w / 540 and h / 960, and what is left over is split evenly. For
// 1080x960 that is min(2, 1) = 1, so the area is 540 wide and starts at (1080 - 540) / 2 = 270.
TEST(RendererViewport, ThePlayAreaKeepsNineBySixteenInsideAnyTarget) {
  struct Case {
    int w, h;
    Viewport want;
  };
  const Case cases[] = {
      {540, 960, {0, 0, 540, 960, 1.0f}},
      {1080, 960, {270, 0, 540, 960, 1.0f}},   // wide: bars left and right
      {540, 1200, {0, 120, 540, 960, 1.0f}},   // tall: bars above and below
      {1080, 1920, {0, 0, 1080, 1920, 2.0f}},  // the same picture, twice the pixels
  };
  for (const Case& c : cases) {
    const Viewport v = Renderer::viewport(c.w, c.h);
    EXPECT_EQ(v.x, c.want.x) << c.w << "x" << c.h;
    EXPECT_EQ(v.y, c.want.y) << c.w << "x" << c.h;
    EXPECT_EQ(v.w, c.want.w) << c.w << "x" << c.h;
    EXPECT_EQ(v.h, c.want.h) << c.w << "x" << c.h;
    EXPECT_FLOAT_EQ(v.scale, c.want.scale) << c.w << "x" << c.h;
  }
  const Viewport v = Renderer::viewport(1080, 960);
  // The way back from a pixel to reference units, which have their origin in the middle and y
  // upwards. Pixel 540 is 270 into the play area, which is its middle and so 0; pixel (270, 0) is
  // the area's top left corner and becomes (-270, 480).
  const Vec2 centre = Renderer::toReference(v, 540.0f, 480.0f);
  EXPECT_FLOAT_EQ(centre.x, 0.0f);
  EXPECT_FLOAT_EQ(centre.y, 0.0f);
  const Vec2 corner = Renderer::toReference(v, 270.0f, 0.0f);
  EXPECT_FLOAT_EQ(corner.x, -270.0f);
  EXPECT_FLOAT_EQ(corner.y, 480.0f);
}

TEST_F(RenderedScene, TheMainMenuIsClearedWithItsCameraBackground) {
  boot("Mainmenu");
  const Rgba bg = toRgba(world().findObjectOfType<Camera>()->background);
  const Canvas c = draw();
  // stars are sprinkled over it, so most (not all) of a corner is the background
  int plain = 0;
  // The corner has 3600 pixels and more than 2880 of them must match the camera's colour exactly,
  // which leaves the stars up to a fifth.
  for (int y = 900; y < 960; ++y)
    for (int x = 0; x < 60; ++x) plain += pack(c.at(x, y)) == pack(bg);
  EXPECT_GT(plain, 60 * 60 * 8 / 10);
  // the pillarbox bars of a wide target stay black
  const Canvas wide = draw(1200, 960);
  // At 1200x960 each bar is (1200 - 540) / 2 = 330 pixels wide, so columns 5 and 1195 both lie
  // well inside one.
  EXPECT_EQ(pack(wide.at(5, 500)), pack(Rgba{0, 0, 0, 255}));
  EXPECT_EQ(pack(wide.at(1195, 10)), pack(Rgba{0, 0, 0, 255}));
  // front() would be undefined on an empty list, but the message after an expectation is evaluated
  // only when it fails, and then there is a warning to show.
  EXPECT_TRUE(warnings_.empty()) << warnings_.front();
}

TEST_F(RenderedScene, ADisabledButtonLooksGreyAndAPressOnlySaysItsHint) {
  boot("Mainmenu");
  GameObject* play = nullptr;
  // Takes the first button that is both visible and enabled, so the test depends on no name in the
  // menu. Both conditions count: the pixel checks need it drawn, and the comparison needs it to
  // start out enabled.
  for (GameObject* o : world().liveObjects())
    if (o->activeInHierarchy() && o->getComponent<Button>() && o->getComponent<Button>()->interactable) {
      play = o;
      break;
    }
  ASSERT_NE(play, nullptr);
  const UiBox box = renderer_.buttonBox(*play);
  const Vec2 centre{box.cx, box.cy};
  // Also proves that nothing lies on top of this button, without which the colours read below
  // could belong to something else.
  EXPECT_EQ(renderer_.buttonAt(world(), centre), play);
  // a point just inside the left edge, clear of the label
  const Frame edge = uiToScreen({box.cx - box.hw + 6.0f, box.cy});
  const Rgba enabled = draw().at(edge.x, edge.y);
  // Only this flag changes between the two pictures, so the new colour at the same pixel is the
  // renderer's answer to it.
  play->getComponent<Button>()->interactable = false;
  const Rgba disabled = draw().at(edge.x, edge.y);
  EXPECT_NE(pack(enabled), pack(disabled));
  EXPECT_GT(enabled.b, enabled.r + 40) << "an enabled button is blue";
  // Grey means that red and blue nearly agree; the blue look checked above has them more than 40
  // apart, so the two checks cannot both hold for one colour.
  EXPECT_LT(std::abs(disabled.r - disabled.b), 16) << "a disabled button is grey";
  // still found under the pointer, so that a press can say why nothing happens
  ASSERT_EQ(renderer_.buttonAt(world(), centre), play);
  Button* b = play->getComponent<Button>();
  b->hint = "Noch gesperrt";
  // A copy of the name, to compare with after the press.
  const std::string scene = world().sceneName();
  b->press();
  // Gives the press a frame in which a scene change could happen; without it the check that the
  // scene stayed would prove little.
  world().frame(16'666'667);
  EXPECT_EQ(world().sceneName(), scene) << "a locked button ran its operation";
  ASSERT_NE(world().message(), nullptr);
  EXPECT_EQ(world().message()->text, "Noch gesperrt");
  // The press is counted even though the button is disabled: refusing the operation is not the
  // same as ignoring the press.
  EXPECT_EQ(b->presses(), 1u);
}

TEST_F(RenderedScene, AHiddenPanelIsNotDrawnAndItsButtonsCannotBeHit) {
  boot("Mainmenu");
  GameObject* shop = world().find("ShopSelectorPanel");
  ASSERT_NE(shop, nullptr);
  ASSERT_FALSE(shop->activeInHierarchy());
  GameObject* menu = world().find("MenuPanel");
  ASSERT_NE(menu, nullptr);
  const Canvas menuShown = draw();
  menu->setActive(false);
  // The picture with both panels hidden is the baseline. The menu and the shop must each differ
  // from it, and hiding the shop again must bring it back exactly.
  const Canvas nothing = draw();
  shop->setActive(true);
  const Canvas shopShown = draw();
  EXPECT_FALSE(sameRegion(nothing, shopShown, 0, 80, 540, 960)) << "the shown panel is drawn";
  EXPECT_FALSE(sameRegion(nothing, menuShown, 0, 80, 540, 960));
  GameObject* shopButton = nullptr;
  // Looks only at direct children of the panel and keeps the last match. The panel has to be shown
  // at this point, as a button under a hidden parent is not active in the hierarchy.
  for (GameObject* o : world().liveObjects())
    if (o->getComponent<Button>() && o->activeInHierarchy() && o->parent() == shop) shopButton = o;
  ASSERT_NE(shopButton, nullptr);
  const UiBox box = renderer_.buttonBox(*shopButton);
  EXPECT_EQ(renderer_.buttonAt(world(), {box.cx, box.cy}), shopButton);
  shop->setActive(false);
  EXPECT_TRUE(sameRegion(nothing, draw(), 0, 0, 540, 960)) << "hiding it again leaves no trace";
  // The box was measured while the panel was shown, so this asks about the very point that hit the
  // button a moment ago.
  EXPECT_EQ(renderer_.buttonAt(world(), {box.cx, box.cy}), nullptr);
}

TEST_F(RenderedScene, APanelShownOverAnotherDimsItAndTakesThePresses) {
  boot("Mainmenu");
  world().find("MenuPanel")->setActive(false);
  GameObject* season = world().find("SeasonPanel");
  GameObject* buy = world().find("BuySeasonPassPanel");
  ASSERT_TRUE(season && buy);
  season->setActive(true);
  GameObject* pass1 = season->findChild("SeasonPassLvl1Button");
  GameObject* pass3 = season->findChild("SeasonPassLvl3Button");  // under the overlay's card
  GameObject* back = buy->findChild("BackButtonSeasonPanel");
  ASSERT_TRUE(pass1 && pass3 && back);
  const UiBox p1 = renderer_.buttonBox(*pass1), p3 = renderer_.buttonBox(*pass3), b = renderer_.buttonBox(*back);
  // Taken before the overlay is shown: it proves that this point does hit the button, so that the
  // nullptr further down can only come from the overlay.
  EXPECT_EQ(renderer_.buttonAt(world(), {p3.cx, p3.cy}), pass3);
  const Canvas alone = draw();
  buy->setActive(true);
  const Canvas over = draw();
  EXPECT_EQ(renderer_.buttonAt(world(), {p3.cx, p3.cy}), nullptr) << "a press went through the overlay";
  // The first button checked lies beneath the card, this one outside it. The overlay therefore has
  // to block presses over more than the area of its own card.
  EXPECT_EQ(renderer_.buttonAt(world(), {p1.cx, p1.cy}), nullptr) << "what is dimmed cannot be pressed either";
  // The overlay's own buttons must still answer, or the player could not get back out of it.
  EXPECT_EQ(renderer_.buttonAt(world(), {b.cx, b.cy}), back);
  // the season panel's title, outside the overlay's card, is dimmed
  const Frame title = uiToScreen(season->findChild("SeasonTitel")->transform().position().xy());
  const Rgba before = alone.at(title.x, title.y), after = over.at(title.x, title.y);
  // At least a quarter of the brightness has to go: a title pixel adding up to 600 must end below
  // 450. The point must not be black to begin with, as nothing is darker than that.
  EXPECT_LT(after.r + after.g + after.b, (before.r + before.g + before.b) * 3 / 4);
}

TEST_F(RenderedScene, ALineTooLongForTheScreenShrinksToFit) {
  boot("Mainmenu");
  world().find("MenuPanel")->setActive(false);
  GameObject& line = world().createObject("Lang");
  Text& t = world().addComponent<Text>(line);
  // These are 67 characters. To fit into 540 units they could be only about 8 units wide on
  // average, which text of size 30 exceeds, so the line has to be shrunk.
  t.text = "Code nicht vorhanden oder bereits abgelaufen! Code nicht vorhanden!";
  t.fontSize = 30;
  // Pure red, so that the scan below can tell the line from the background by colour alone.
  t.color = {1, 0, 0, 1};
  const Canvas c = draw();
  // Both limits start at the wrong end, so the first red pixel sets them. If nothing is red they
  // stay at 540 and 0, which would pass both edge checks; the count of reds is what catches that
  // case.
  int reds = 0, left = 540, right = 0;
  // The object was given no position, so the line is looked for in the 20 rows around the middle
  // of the picture, row 480.
  for (int y = 470; y < 490; ++y)
    for (int x = 0; x < 540; ++x)
      if (c.at(x, y).r > 150 && c.at(x, y).g < 80) {
        ++reds;
        left = std::min(left, x);
        right = std::max(right, x);
      }
  EXPECT_GT(reds, 100) << "the line is not drawn";
  EXPECT_GE(left, 5) << "the line runs off the left edge";
  EXPECT_LE(right, 535) << "the line runs off the right edge";
}

TEST_F(RenderedScene, ThePlanetIsDrawnWhereTheCameraSeesIt) {
  boot("EndlessSpace", 30);
  GameObject* planet = world().findWithTag("Spieler");
  ASSERT_NE(planet, nullptr);
  Shape* look = planet->getComponent<Shape>();
  ASSERT_NE(look, nullptr) << "every skin carries a look";
  // The skin's own pattern and outline would make the centre pixel unpredictable. A plain red fill
  // without an outline leaves one known colour to look for.
  look->style = ShapeStyle::Plain;
  look->fill = {1.0f, 0.0f, 0.0f, 1.0f};
  look->outlineWidth = 0.0f;
  const Frame p = toScreen(planet->transform().position());
  const Canvas c = draw();
  const Rgba centre = c.at(p.x, p.y);
  EXPECT_GT(centre.r, 150);
  EXPECT_LT(centre.g, 60);
  EXPECT_LT(centre.b, 60);
  // beyond its radius (0.6 units ≈ 32 px) the red is gone
  const Rgba outside = c.at(p.x + 45, p.y);
  // The sample is 45 pixels to the side, 13 past the edge. It bounds the size of the disc, where
  // the centre alone would also be red if the whole screen were.
  EXPECT_LT(outside.r, 120);
  // the same scene in a window twice as large puts it at twice the coordinates
  const Canvas big = draw(1080, 1920);
  // 1080x1920 has scale 2 and no bars, so pixel coordinates simply double.
  EXPECT_GT(big.at(p.x * 2, p.y * 2).r, 150);
}

TEST_F(RenderedScene, AnEnemyShowsItsHitPointsThroughTheReflectionTable) {
  boot("EndlessSpace", 2);
  GameObject* planet = world().findWithTag("Spieler");
  ASSERT_NE(planet, nullptr);
  // Four units above the planet, so that the planet's own drawing stays out of the small square
  // compared below.
  const Vec3 at = planet->transform().position() + Vec3{0.0f, 4.0f, 0.0f};
  std::string err;
  const TemplateRef enemyTemplate{world().assets().templ("hazards/Enemy", err)};
  ASSERT_TRUE(enemyTemplate) << err;
  GameObject* enemy = world().instantiate(enemyTemplate, at);
  ASSERT_NE(enemy, nullptr);
  ASSERT_NE(enemy->getComponent<Enemy>(), nullptr);
  const Frame e = toScreen(at);
  const Canvas one = draw();
  // No frame runs after this assignment, so the number must be read from the component while
  // drawing; one copied at spawn time would leave the pictures equal.
  enemy->getComponent<Enemy>()->PlanetLeben = 7;
  const Canvas seven = draw();
  // The square is 30 pixels on a side around the enemy's centre, where its number stands. The
  // check after it covers the full width from the top of the picture down to 60 pixels above the
  // enemy.
  EXPECT_FALSE(sameRegion(one, seven, e.x - 15, e.y - 15, e.x + 15, e.y + 15)) << "the number changed";
  EXPECT_TRUE(sameRegion(one, seven, 0, 0, 540, e.y - 60)) << "nothing else did";
}

TEST_F(RenderedScene, ATrailStreamsOutBehindAMovingObjectAndGoesWithIt) {
  boot("EndlessSpace", 2);
  const Vec3 cam = world().findObjectOfType<Camera>()->gameObject().transform().position();
  GameObject& comet = world().createObject("TestKomet");
  Trail& trail = world().addComponent<Trail>(comet);
  // Start and end colour are the same, so a particle's age cannot move it out of the range that
  // the magenta test accepts.
  trail.color = {1.0f, 0.0f, 1.0f, 1.0f};
  trail.colorEnd = {1.0f, 0.0f, 1.0f, 1.0f};
  // At 200 a second, roughly 100 particles are born during the flight. Their lifetime of one
  // second outlasts it, so the earliest are still there at the end, and a spread of zero keeps
  // them in the column that is sampled.
  trail.rate = 200.0f;
  trail.lifetime = 1.0f;
  trail.size = 0.2f;
  trail.spread = 0.0f;
  const Canvas before = draw();
  // it flies up the screen's middle column for half a second
  for (int i = 0; i <= 30; ++i) {
    // The comet climbs 0.2 units a step, from 4 below the camera to 2 above it. That is 12 units a
    // second, or 0.06 between particles of size 0.2, so the trail has no gaps for the sampled
    // pixel to fall into.
    comet.transform().setPosition({cam.x, cam.y - 4.0f + i * 0.2f, 0.0f});
    renderer_.advance(world(), 1.0f / 60.0f);
  }
  const Canvas after = draw();
  auto magenta = [](Rgba p) { return p.r > 180 && p.b > 180 && p.g < 80; };
  const Frame head = toScreen(comet.transform().position());
  // The comet passed this height at step 5, about 0.4 seconds before the end, so any colour here
  // comes from particles left behind.
  const Frame tail = toScreen({cam.x, cam.y - 3.0f, 0.0f});
  EXPECT_TRUE(magenta(after.at(tail.x, tail.y))) << "particles stay where they were born";
  // Rows grow downwards, so subtracting 60 looks above the head, in the direction of flight.
  EXPECT_FALSE(magenta(after.at(head.x, head.y - 60))) << "nothing ahead of it";
  EXPECT_FALSE(magenta(before.at(tail.x, tail.y)));
  comet.setActive(false);
  // This step with the comet hidden is where the renderer gets to see that the trail's object is
  // gone. No step follows after it is shown again, so no new particles can be mistaken for old
  // ones.
  renderer_.advance(world(), 1.0f / 60.0f);
  comet.setActive(true);
  EXPECT_FALSE(magenta(draw().at(tail.x, tail.y))) << "a hidden trail is dropped, not kept";
}

TEST_F(RenderedScene, TheShopShowsEachSkinBesideItsPrice) {
  boot("Mainmenu");
  world().find("MenuPanel")->setActive(false);
  GameObject* shop = world().find("ShopPanel");
  ASSERT_NE(shop, nullptr);
  shop->setActive(true);
  int icons = 0;
  // Visits direct children only; those without an Icon are skipped, and the count at the end makes
  // sure the loop found what it should.
  for (GameObject* o : shop->children()) {
    const Icon* icon = o->getComponent<Icon>();
    if (!icon) continue;
    ++icons;
    ASSERT_TRUE(icon->look) << o->name();
    // a picture of the skin's own colour is where the icon stands
    Shape* look = nullptr;
    // An icon holds only a template, so one copy is made to read the skin's colours from.
    GameObject* probe = world().instantiate(icon->look, {500, 500, 0});
    look = probe->getComponent<Shape>();
    ASSERT_NE(look, nullptr) << o->name();
    // The colours are copied out before the probe is destroyed, since look points into it. The
    // probe has to go before the drawing, so that the picture shows the icon and nothing of the
    // copy.
    const Rgba fill = toRgba(look->fill), accent = toRgba(look->accent);
    world().destroy(*probe);
    const Canvas c = draw();
    const Frame at = uiToScreen(o->transform().position().xy());
    // Counts over a square of 17 by 17 pixels, 289 in all.
    int near = 0, all = 0;
    for (int y = at.y - 8; y <= at.y + 8; ++y)
      for (int x = at.x - 8; x <= at.x + 8; ++x) {
        const Rgba p = c.at(x, y);
        // The colour distance is the sum of the differences in red, green and blue, from 0 to 765.
        // A pixel counts when it is within 120 of the fill or the accent, which leaves room for
        // shading and patterns.
        auto d = [&](Rgba q) { return std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b); };
        ++all;
        if (std::min(d(fill), d(accent)) < 120) ++near;
      }
    // More than a third must match: 97 of 289 pass, 96 do not, as 96 * 3 is only 288.
    EXPECT_GT(near * 3, all) << o->name() << ": " << near << " of " << all << " pixels look like the skin";
  }
  EXPECT_EQ(icons, 15);
  EXPECT_TRUE(warnings_.empty()) << warnings_[0];
}

TEST_F(RenderedScene, AnIconOfATemplateWithoutALookIsOneWarning) {
  boot("Mainmenu");
  GameObject& o = world().createObject("Leer");
  Icon& icon = world().addComponent<Icon>(o);
  std::string err;
  icon.look = TemplateRef{world().assets().templ("flight/Camera", err)};
  ASSERT_TRUE(icon.look) << err;
  draw();
  // The second picture meets the same problem again and must not report it again, or a running
  // game would repeat the warning with every frame.
  draw();
  ASSERT_EQ(warnings_.size(), 1u);
  EXPECT_NE(warnings_[0].find("flight/Camera"), std::string::npos) << warnings_[0];
}

TEST_F(RenderedScene, ABadgeNamingNoFieldIsOneWarningNamingTheObject) {
  boot("EndlessSpace", 2);
  GameObject* planet = world().findWithTag("Spieler");
  ASSERT_NE(planet, nullptr);
  planet->getComponent<Shape>()->setBadge("Nothing.here");
  draw();
  draw();
  // A wrong path is found only when the badge is drawn. The one message for two pictures has to
  // carry both the path and the object's name, so that the faulty scene entry can be found.
  ASSERT_EQ(warnings_.size(), 1u);
  EXPECT_NE(warnings_[0].find("Nothing.here"), std::string::npos) << warnings_[0];
  EXPECT_NE(warnings_[0].find(planet->name()), std::string::npos) << warnings_[0];
}

TEST_F(RenderedScene, AMissingFontIsOneWarningAndNoLabels) {
  boot("Mainmenu");
  std::vector<std::string> said;
  // A second renderer with its own list, pointed at a directory that nothing here creates. The
  // list is declared first because the callback refers to it for as long as the renderer lives.
  Renderer bare(RendererOptions{dir_.path() / "no-fonts", [&](const std::string& m) { said.push_back(m); }});
  Canvas a(540, 960), b(540, 960);
  bare.draw(world(), a, 0.0f);
  bare.draw(world(), b, 0.0f);
  ASSERT_EQ(said.size(), 1u);
  EXPECT_NE(said[0].find("no-fonts"), std::string::npos) << said[0];
  EXPECT_FALSE(bare.fontsReady());
  // the buttons are still there to press, only without their words
  const Canvas withFonts = draw();
  // The fixture's renderer has its fonts, so the difference is the missing labels. The next check
  // shows that pictures without fonts are at least the same each time.
  EXPECT_FALSE(sameRegion(a, withFonts, 0, 0, 540, 960));
  EXPECT_TRUE(sameRegion(a, b, 0, 0, 540, 960));
}

TEST(RunnerShot, WritesThePictureOrSaysWhyNot) {
  test::TempDir dir;
  std::ostringstream out;
  RunnerOptions o;
  o.assets = MORVALON_TEST_ASSETS;
  o.save = dir.path() / "save.db";
  o.shots = dir.path();
  ScenarioRunner runner(o, out);
  const std::string shot = (dir.path() / "menu.png").string();
  EXPECT_FALSE(runner.runLine("shot " + shot, 1)) << "no game yet";
  EXPECT_NE(out.str().find("boot first"), std::string::npos) << out.str();
  ASSERT_TRUE(runner.runLine("boot", 2));
  ASSERT_TRUE(runner.runLine("frames 2", 3));
  ASSERT_TRUE(runner.runLine("shot " + shot, 4)) << out.str();
  std::ifstream in(shot, std::ios::binary);
  char sig[8] = {};
  in.read(sig, 8);
  EXPECT_EQ(std::string(sig + 1, 3), "PNG");
  EXPECT_EQ(in.seekg(16).get(), 0);
  EXPECT_EQ(in.seekg(18).get(), 0x02) << "540 wide";
  EXPECT_EQ(in.seekg(19).get(), 0x1c);
  const std::string bad = (dir.path() / "no" / "such" / "dir.png").string();
  EXPECT_FALSE(runner.runLine("shot " + bad, 5));
  EXPECT_NE(out.str().find("ERROR line 5: cannot write " + bad), std::string::npos) << out.str();
}

TEST_F(RenderedScene, AScreenshotIsAValidPngFile) {
  boot("Mainmenu");
  const Canvas c = draw(54, 96);
  const auto path = dir_.path() / "shot.png";
  std::string err;
  ASSERT_TRUE(writePng(c, path, err)) << err;
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
  ASSERT_GT(bytes.size(), 8u + 25u + 12u);
  const unsigned char signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  EXPECT_TRUE(std::equal(signature, signature + 8, bytes.begin()));
  EXPECT_EQ(std::string(bytes.begin() + 12, bytes.begin() + 16), "IHDR");
  EXPECT_EQ((bytes[16] << 24) | (bytes[17] << 16) | (bytes[18] << 8) | bytes[19], 54);
  EXPECT_EQ((bytes[20] << 24) | (bytes[21] << 16) | (bytes[22] << 8) | bytes[23], 96);
  // the file ends with the one IEND chunk every PNG ends with, CRC included
  const unsigned char iend[] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xae, 0x42, 0x60, 0x82};
  EXPECT_TRUE(std::equal(iend, iend + 12, bytes.end() - 12));
  // read back with a real inflater: every pixel as drawn
  std::vector<unsigned char> idat;
  for (std::size_t i = 8; i + 12 <= bytes.size();) {
    const std::size_t len = (std::size_t{bytes[i]} << 24) | (std::size_t{bytes[i + 1]} << 16) |
                            (std::size_t{bytes[i + 2]} << 8) | bytes[i + 3];
    if (std::string(bytes.begin() + static_cast<std::ptrdiff_t>(i) + 4, bytes.begin() + static_cast<std::ptrdiff_t>(i) + 8) == "IDAT")
      idat.insert(idat.end(), bytes.begin() + static_cast<std::ptrdiff_t>(i) + 8,
                  bytes.begin() + static_cast<std::ptrdiff_t>(i + 8 + len));
    i += 12 + len;
  }
  std::vector<unsigned char> raw(96u * (1u + 54u * 4u));
  uLongf rawLen = raw.size();
  ASSERT_EQ(uncompress(raw.data(), &rawLen, idat.data(), idat.size()), Z_OK);
  ASSERT_EQ(rawLen, raw.size());
  for (int y = 0; y < 96; ++y) {
    const unsigned char* row = raw.data() + y * (1 + 54 * 4);
    ASSERT_EQ(row[0], 1) << "Sub filter";
    unsigned char px[4] = {0, 0, 0, 0};
    for (int x = 0; x < 54; ++x) {
      for (int k = 0; k < 4; ++k) px[k] = static_cast<unsigned char>(px[k] + row[1 + x * 4 + k]);
      const Rgba want = c.at(x, y);
      ASSERT_EQ(pack({px[0], px[1], px[2], px[3]}), pack(want)) << "pixel " << x << "," << y;
    }
  }
  // an unwritable place is an error naming it, not a crash
  EXPECT_FALSE(writePng(c, dir_.path() / "missing" / "shot.png", err));
  EXPECT_NE(err.find("missing"), std::string::npos) << err;
}

}  // namespace
}  // namespace mv

namespace mv {
namespace {

// A long code typed into the entry: everything drawn stays inside the entry's frame, and the
// end of what was typed (where the caret is) is what shows.
TEST_F(RenderedScene, ATextEntryKeepsLongTextInsideItsFrame) {
  boot("Mainmenu");
  world().find("MenuPanel")->setActive(false);
  world().find("RewardCodePanel")->setActive(true);
  GameObject* entry = world().find("CodeText");
  ASSERT_NE(entry, nullptr);
  Text* t = entry->getComponent<Text>();
  // An entry with no text gives the baseline, so every pixel that differs later was put there by
  // the typed code.
  t->text.clear();
  const Canvas empty = draw();
  t->text = "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW";
  const Canvas full = draw();
  const Frame c = uiToScreen(entry->transform().position().xy());
  // the frame is 360 reference units wide: nothing beyond it (and a little margin) changes
  EXPECT_TRUE(sameRegion(empty, full, 0, c.y - 30, c.x - 185, c.y + 30)) << "the text spilled out on the left";
  // Half the frame is 180 units, and the limit of 185 leaves 5 for the border.
  EXPECT_TRUE(sameRegion(empty, full, c.x + 185, c.y - 30, 540, c.y + 30)) << "the text spilled out on the right";
  // Without this check a text that is never drawn would pass the two before it.
  EXPECT_FALSE(sameRegion(empty, full, c.x - 150, c.y - 15, c.x + 150, c.y + 15)) << "the text is not drawn";
}

// The message on screen is drawn over everything along the bottom edge, in its tone's colour,
// and goes with its time.
TEST_F(RenderedScene, AMessageShowsAlongTheBottomInItsToneAndGoes) {
  boot("Mainmenu");
  const Canvas before = draw();
  world().say("Der Spielstand kann nicht gespeichert werden", Tone::Problem, 1.0f);
  // No frame has run since the message was said, so it must show at once and the rest of the scene
  // stands still for the comparison.
  const Canvas said = draw();
  EXPECT_FALSE(sameRegion(before, said, 0, 880, 540, 960)) << "no message at the bottom";
  EXPECT_TRUE(sameRegion(before, said, 0, 0, 540, 800)) << "the message covers more than the bottom strip";
  // a problem's card has a warm edge
  bool warm = false;
  // Looks for a single pixel of the warm tone and stops both loops at the first one found.
  for (int x = 20; x < 520 && !warm; ++x)
    for (int y = 880; y < 960 && !warm; ++y) {
      const Rgba p = said.at(x, y);
      warm = p.r > 200 && p.g < 150 && p.b < 120;
    }
  EXPECT_TRUE(warm);
  // A sixtieth of a second in whole nanoseconds is rounded down, so 60 frames end just short of
  // the full second; the 61st goes past it.
  for (int i = 0; i < 61; ++i) world().frame(kNanosPerSecond / 60);
  EXPECT_TRUE(sameRegion(before, draw(), 0, 880, 540, 960)) << "the message outstayed its second";
}

// A line the game writes its answers into is read in the message at the bottom, not where it
// stands: whatever it holds, the code panel looks the same and keeps its size.
TEST_F(RenderedScene, ALineOfAnswersIsNotDrawnWhereItStands) {
  boot("Mainmenu");
  world().find("MenuPanel")->setActive(false);
  GameObject* panel = world().find("RewardCodePanel");
  ASSERT_NE(panel, nullptr);
  panel->setActive(true);
  Text* answer = panel->findChild("OutputText")->getComponent<Text>();
  ASSERT_NE(answer, nullptr);
  answer->text = "";
  const Canvas empty = draw();
  answer->text = "Code nicht vorhanden oder bereits abgelaufen!";
  EXPECT_TRUE(sameRegion(empty, draw(), 0, 0, 540, 960)) << "the answer is drawn on the panel, or the card moved";
}

// A panel's card is opaque: a planet passing behind the game-over panel does not show through.
TEST_F(RenderedScene, NothingShowsThroughAPanelsCard) {
  boot("EndlessSpace");
  GameObject* retry = world().find("RetryPanel");
  ASSERT_NE(retry, nullptr);
  retry->setActive(true);
  // beside the widest button, inside the card and clear of every label
  const UiBox wide = renderer_.buttonBox(*retry->findChild("RestartWinterButton"));
  const Vec2 spot{wide.cx - wide.hw - 10.0f, wide.cy};
  const Canvas clear = draw();
  Camera* cam = world().findObjectOfType<Camera>();
  const Vec3 cp = cam->gameObject().transform().position();
  const float ppu = 960.0f / (2.0f * cam->size);
  std::string err;
  const Vec3 at{cp.x + spot.x / ppu, cp.y + spot.y / ppu, 0.0f};
  GameObject* behind = world().instantiate(TemplateRef{world().assets().templ("hazards/Enemy", err)}, at);
  ASSERT_NE(behind, nullptr) << err;
  behind->transform().setPosition(at);
  world().frame(0);
  const Frame f = uiToScreen(spot);
  EXPECT_TRUE(sameRegion(clear, draw(), f.x - 4, f.y - 4, f.x + 4, f.y + 4)) << "a planet shows through the card";
}

// The sound switch is drawn on every screen, sound on or off: crossed out while muted, lighter
// under the mouse, darker held down, and every difference stays in its own box.
TEST_F(RenderedScene, TheSoundSwitchShowsItsStateInItsBoxAndNowhereElse) {
  const UiBox b = UiLayout::speakerBox();
  const auto inBox = [&](int x, int y) {
    return std::fabs(x + 0.5f - 270.0f - b.cx) <= b.hw + 1 && std::fabs(480.0f - y - 0.5f - b.cy) <= b.hh + 1;
  };
  for (const char* scene : {"Mainmenu", "EndlessSpace"}) {
    boot(scene);
    renderer_.setMuted(false);
    const Canvas loud = draw();
    int ink = 0;  // the speaker and its sound: bright on the strip's dark
    for (int y = 0; y < 960; ++y)
      for (int x = 0; x < 540; ++x)
        if (inBox(x, y) && loud.at(x, y).r + loud.at(x, y).g + loud.at(x, y).b > 600) ++ink;
    EXPECT_GT(ink, 60) << scene << ": no speaker drawn while the sound is on";
    struct Look {
      const char* what;
      bool muted, hovered, pressed;
    };
    for (const Look& l : {Look{"muted", true, false, false}, Look{"under the mouse", false, true, false},
                          Look{"held down", false, true, true}}) {
      renderer_.setMuted(l.muted);
      renderer_.setSpeakerPointer(l.hovered, l.pressed);
      const Canvas other = draw();
      renderer_.setSpeakerPointer(false, false);
      int inside = 0, outside = 0;
      for (int y = 0; y < 960; ++y)
        for (int x = 0; x < 540; ++x)
          if (pack(loud.at(x, y)) != pack(other.at(x, y))) (inBox(x, y) ? inside : outside)++;
      EXPECT_GT(inside, 50) << scene << ": " << l.what << " looks the same";
      EXPECT_EQ(outside, 0) << scene << ": " << l.what << ", the switch is drawn outside its box";
    }
  }
}

// On a target taller than 9:16 the steering pads reach on below the play area, down to the
// target's bottom edge, over their strip drawn on with them; the gap between them shows only
// the strip, the bar above stays black. Once the pads go (the strip hidden, a menu), the bar
// below is black again, and the drawn area the window copies covers the bar exactly while it
// changes.
TEST_F(RenderedScene, ThePadsReachDownThroughTheBarBelowATallPlayArea) {
  boot("EndlessSpaceWinter");  // a camera background far from black
  ASSERT_TRUE(Renderer::hasPads(world()));
  Canvas c(540, 1200);  // the play area at 120..1080, bars of 120 above and below
  renderer_.draw(world(), c, 0.0f);
  std::string err;
  writePng(c, "renderer-tall-run.png", err);
  const Rgba black{0, 0, 0, 255};
  const auto bright = [](Rgba p) { return p.r + p.g + p.b; };
  const int gap = bright(c.at(270, 1140));  // between the two pads: the strip alone
  for (const UiBox pad : {Renderer::leftPad(), Renderer::rightPad()}) {
    const int x = static_cast<int>(270.0f + pad.cx - pad.hw * 0.8f);
    for (const int y : {1084, 1140, 1196})
      EXPECT_GT(bright(c.at(x, y)), gap + 20) << "no pad in the bar below at " << x << ", " << y;
    // the pad looks the same just above and just below the play area's edge
    EXPECT_LT(std::abs(bright(c.at(x, 1078)) - bright(c.at(x, 1082))), 6) << "a seam at the play area's edge";
  }
  EXPECT_EQ(pack(c.at(134, 60)), pack(black)) << "the bar above is drawn";
  const Renderer::PixelArea with = renderer_.drawnArea();
  EXPECT_EQ(with.y, 120);
  EXPECT_EQ(with.y + with.h, 1200) << "the bar below is not in what the window copies";
  // a finger anywhere in the bar under a pad is on it; the play area's own pad is unchanged
  const UiBox left = Renderer::padIn(-1, 540, 1200);
  const Viewport vp = Renderer::viewport(540, 1200);
  EXPECT_TRUE(left.contains(Renderer::toReference(vp, 134.0f, 1199.0f)));
  EXPECT_TRUE(left.contains(Renderer::toReference(vp, 134.0f, 1070.0f)));
  EXPECT_FALSE(left.contains(Renderer::toReference(vp, 270.0f, 1199.0f)));
  const UiBox fitted = Renderer::padIn(-1, 540, 960);
  EXPECT_FLOAT_EQ(fitted.cy, Renderer::leftPad().cy);
  EXPECT_FLOAT_EQ(fitted.hh, Renderer::leftPad().hh);

  world().find("SteuerLeiste")->setActive(false);
  world().frame(0);
  ASSERT_FALSE(Renderer::hasPads(world()));
  renderer_.draw(world(), c, 0.0f);
  EXPECT_EQ(pack(c.at(134, 1140)), pack(black)) << "the pads stayed in the bar after they went";
  EXPECT_EQ(renderer_.drawnArea().y + renderer_.drawnArea().h, 1200) << "the bar made black is not copied";
  renderer_.draw(world(), c, 0.0f);
  EXPECT_EQ(renderer_.drawnArea().y + renderer_.drawnArea().h, 1080) << "the bar, unchanged, is copied again";
}

// A run's strips lie over the world and under the labels: nothing of a planet passing under the
// wallet or the controls shows through them, so the counters and buttons stay readable; the
// planet is drawn as soon as it is out from under them.
TEST_F(RenderedScene, TheHudStripsLieBetweenTheWorldAndTheLabels) {
  boot("EndlessSpace");
  GameObject* label = world().find("MondAnzeige");
  GameObject* strip = world().find("SteuerLeiste");
  ASSERT_TRUE(label && strip);
  const Vec2 ref = label->transform().position().xy();
  const float stripTop = strip->transform().position().y + strip->getComponent<Backdrop>()->size.y * 0.5f;
  const Canvas clear = draw();
  // bright planets right under the wallet strip beside the number, under the controls' strip
  // between its buttons, and one just above that strip
  Camera* cam = world().findObjectOfType<Camera>();
  const Vec3 cp = cam->gameObject().transform().position();
  const float ppu = 960.0f / (2.0f * cam->size);
  std::string err;
  const TemplateRef enemy{world().assets().templ("hazards/Enemy", err)};
  ASSERT_TRUE(enemy) << err;
  const std::vector<Vec2> places{{ref.x + 60.0f, ref.y}, {40.0f, stripTop - 30.0f}, {-120.0f, stripTop + 40.0f}};
  for (const Vec2& p : places) {
    const Vec3 at{cp.x + p.x / ppu, cp.y + p.y / ppu, 0.0f};
    GameObject* under = world().instantiate(enemy, at);
    ASSERT_NE(under, nullptr);
    under->transform().setPosition(at);
  }
  world().frame(0);
  const Canvas over = draw();
  for (std::size_t i = 0; i < 2; ++i) {
    const Frame at = uiToScreen(places[i]);
    EXPECT_TRUE(sameRegion(clear, over, at.x - 20, at.y - 8, at.x + 20, at.y + 8))
        << "a planet shows through the strip at " << places[i].x << ", " << places[i].y;
  }
  const Frame open = uiToScreen(places[2]);
  EXPECT_FALSE(sameRegion(clear, over, open.x - 8, open.y - 8, open.x + 8, open.y + 8)) << "the planet is not there at all";
}

}  // namespace
}  // namespace mv
