// The program's icon (app/tools/PlanetIcon): the first skin's planet from the assets, round on a
// transparent background, and laid over any background it is the picture the game's renderer
// paints there; an assets folder it cannot use is named.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/tools/PlanetIcon.h"
#include "catalog/Skins.h"
#include "platform/render/Looks.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shape.h"
#include "support/Files.h"
#include "support/TestWorld.h"

namespace mv {
namespace {

/// A background of many colours: whatever shows through the icon's edge shows here.
Canvas patterned(int w, int h) {
  Canvas c(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      c.blendUnclipped(x, y, {static_cast<uint8_t>(x * 37 + y), static_cast<uint8_t>(y * 53 + x * 3),
                              static_cast<uint8_t>(x ^ y), 255}, 1.0f);
  return c;
}

/// The first skin's template file below an assets folder.
std::string firstSkinFile() { return std::string("templates/") + catalog::gameSkins().front().look + ".json"; }

TEST(PlanetIcon, IsRoundOnATransparentBackgroundAtEverySize) {
  PlanetIcon icon(MORVALON_TEST_ASSETS);
  ASSERT_TRUE(icon.ok()) << icon.problem();
  for (int size : {16, 32, 48, 64, 128, 256, 512}) {
    SCOPED_TRACE(size);
    const Canvas c = icon.draw(size);
    ASSERT_EQ(c.width(), size);
    ASSERT_EQ(c.height(), size);
    // the outermost ring of pixels shows nothing, the middle is solid
    for (int i = 0; i < size; ++i)
      for (auto [x, y] : {std::pair{i, 0}, std::pair{i, size - 1}, std::pair{0, i}, std::pair{size - 1, i}})
        ASSERT_EQ(c.at(x, y).a, 0) << "pixel " << x << "," << y;
    EXPECT_EQ(c.at(size / 2, size / 2).a, 255);
    // a disc nearly as wide as the icon (its area π/4 of the square at most), edged smoothly
    double covered = 0;
    int partly = 0;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        const int a = c.at(x, y).a;
        covered += a / 255.0;
        partly += a > 0 && a < 255;
        const float dx = x + 0.5f - size * 0.5f, dy = y + 0.5f - size * 0.5f;
        if (dx * dx + dy * dy > size * size * 0.25f) {
          ASSERT_EQ(a, 0) << "outside the disc: " << x << "," << y;
        }
      }
    EXPECT_GT(covered / (size * size), 0.55);
    EXPECT_LE(covered / (size * size), 3.1416 / 4);
    EXPECT_GT(partly, size);  // the rim is anti-aliased all the way round
  }
}

// Straight colour and alpha together: the icon blended over a background is what the renderer
// paints over that background, edge pixels included.
TEST(PlanetIcon, OverAnyBackgroundIsWhatTheRendererPaints) {
  PlanetIcon icon(MORVALON_TEST_ASSETS);
  ASSERT_TRUE(icon.ok()) << icon.problem();
  Warnings warnings(nullptr);
  TextCache text(RendererOptions{}.fontDir, warnings);
  Looks looks(text, warnings);
  looks.useSprites(false);
  test::TestWorld tw;
  GameObject& o = tw.world().createObject("Look");
  for (int size : {16, 48, 256}) {
    SCOPED_TRACE(size);
    const PlanetIcon::Placement at = icon.placement(size);
    Canvas painted = patterned(size, size), laid = patterned(size, size);
    looks.draw(painted, o, icon.look(), at.centre, at.centre, at.pixelsPerUnit, tw.world());
    const Canvas c = icon.draw(size);
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        const Rgba p = c.at(x, y);
        laid.blendUnclipped(x, y, p, 1.0f);
      }
    int off = 0, worst = 0;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        const Rgba p = painted.at(x, y), q = laid.at(x, y);
        const int d = std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
        worst = std::max(worst, d);
        off += d > 3;
      }
    EXPECT_EQ(off, 0) << "largest difference " << worst;
  }
}

// The look comes from the first skin's template in the assets it is given, whatever it is.
TEST(PlanetIcon, DrawsTheFirstSkinsTemplateOfTheAssetsFolder) {
  test::TempDir dir;
  dir.write(firstSkinFile(), R"({"name": "Skin1", "components": [
      {"type": "Shape", "kind": "circle", "radius": 2, "fill": "#10e020", "style": "plain"}]})");
  PlanetIcon icon(dir.path());
  ASSERT_TRUE(icon.ok()) << icon.problem();
  EXPECT_EQ(icon.templateName(), catalog::gameSkins().front().look);
  const Rgba mid = icon.draw(64).at(32, 32);
  EXPECT_EQ(mid.a, 255);
  EXPECT_GT(mid.g, 2 * std::max(mid.r, mid.b)) << int(mid.r) << "," << int(mid.g) << "," << int(mid.b);
}

TEST(PlanetIcon, AnAssetsFolderWithoutAUsableLookIsNamed) {
  struct Case {
    const char* what;
    const char* file;  ///< the first skin's template; none: missing
    std::vector<const char*> said;
  };
  const std::vector<Case> cases = {
      {"no template", nullptr, {"Skin1"}},
      {"not JSON", "{\"name\": ", {"Skin1.json"}},
      {"no Shape", R"({"name": "Skin1", "components": []})", {"Skin1.json", "no Shape"}},
      {"a box", R"({"name": "Skin1", "components": [{"type": "Shape", "kind": "box"}]})", {"Skin1.json", "round"}},
      {"no radius", R"({"name": "Skin1", "components": [{"type": "Shape", "kind": "circle", "radius": 0}]})",
       {"Skin1.json", "radius"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    test::TempDir dir;
    if (k.file) dir.write(firstSkinFile(), k.file);
    PlanetIcon icon(dir.path());
    EXPECT_FALSE(icon.ok());
    for (const char* part : k.said) EXPECT_NE(icon.problem().find(part), std::string::npos) << icon.problem();
    const Canvas c = icon.draw(16);  // nothing to draw, and no crash
    EXPECT_EQ(c.at(8, 8).a, 0);
  }
}

TEST(PlanetIcon, WritesOnePictureEachSizeInTheIconThemesLayout) {
  PlanetIcon icon(MORVALON_TEST_ASSETS);
  ASSERT_TRUE(icon.ok()) << icon.problem();
  test::TempDir dir;
  std::string error;
  ASSERT_TRUE(writePlanetIcons(icon, dir.path() / "hicolor", {16, 48}, error)) << error;
  for (int size : {16, 48}) {
    const std::string n = std::to_string(size);
    const std::string png = test::slurp(dir.path() / "hicolor" / (n + "x" + n) / "apps" / "morvalon.png");
    ASSERT_GT(png.size(), 24u) << n;
    EXPECT_EQ(png.substr(1, 3), "PNG");
    // IHDR: width and height, big-endian, right after the signature and the chunk's head
    EXPECT_EQ(static_cast<unsigned char>(png[19]), size);
    EXPECT_EQ(static_cast<unsigned char>(png[23]), size);
  }
  // a file where a size's folder must go: the error names it
  dir.write("blocked/16x16", "a file");
  EXPECT_FALSE(writePlanetIcons(icon, dir.path() / "blocked", {16}, error));
  EXPECT_NE(error.find("16x16"), std::string::npos) << error;
}

}  // namespace
}  // namespace mv
