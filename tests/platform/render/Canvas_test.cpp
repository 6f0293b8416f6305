// The canvas's primitives fill whole runs of pixels at once and the looks come from sprites;
// both must give the pixels that covering each pixel on its own gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/core/World.h"
#include "platform/render/Canvas.h"
#include "platform/render/Looks.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shape.h"
#include "support/TestWorld.h"

namespace mv {
namespace {

// One pixel at a time, by each pixel's coverage: what the fast paths must match exactly.
void slowRect(Canvas& c, float x0, float y0, float x1, float y1, Rgba col) {
  // The loop keeps to the clip itself because it writes with blendUnclipped. Floor and ceil take
  // in the partly covered edge pixels: 10.3 to 61.6 visits x = 10 to 61.
  for (int y = std::max(c.clipY0(), static_cast<int>(std::floor(y0))); y < std::min(c.clipY1(), static_cast<int>(std::ceil(y1))); ++y)
    for (int x = std::max(c.clipX0(), static_cast<int>(std::floor(x0))); x < std::min(c.clipX1(), static_cast<int>(std::ceil(x1))); ++x) {
      // The length of the pixel's overlap with the box along x. For x = 10 and x0 = 10.3 it is 11
      // - 10.3 = 0.7; a box from 20.1 to 20.6 gives its single row 0.5 the same way.
      const float cx = std::clamp(std::min(x + 1.0f, x1) - std::max(static_cast<float>(x), x0), 0.0f, 1.0f);
      const float cy = std::clamp(std::min(y + 1.0f, y1) - std::max(static_cast<float>(y), y0), 0.0f, 1.0f);
      c.blendUnclipped(x, y, col, cx * cy);
    }
}

// Coverage comes from the distance between the pixel's centre and the circle's, falling from 1 to
// 0 over one pixel across the rim.
void slowCircle(Canvas& c, float cx, float cy, float r, Rgba col) {
  // One pixel more than the radius on each side, as the rim's ramp reaches half a pixel beyond r.
  for (int y = std::max(c.clipY0(), static_cast<int>(std::floor(cy - r - 1))); y < std::min(c.clipY1(), static_cast<int>(std::ceil(cy + r + 1))); ++y)
    for (int x = std::max(c.clipX0(), static_cast<int>(std::floor(cx - r - 1))); x < std::min(c.clipX1(), static_cast<int>(std::ceil(cx + r + 1))); ++x) {
      const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
      // Full up to a distance of r - 0.5, nothing from r + 0.5 on: with r = 11.3, a pixel 11 away
      // gets 0.8.
      const float cover = std::clamp(r - std::sqrt(dx * dx + dy * dy) + 0.5f, 0.0f, 1.0f);
      if (cover > 0) c.blendUnclipped(x, y, col, cover);
    }
}

// Measures each pixel's distance to an inner box, shrunk by the radius on every side, then
// multiplies by its overlap with the outer box. It needs x1 >= x0 and y1 >= y0, since std::clamp
// is undefined when its upper bound lies below the lower.
void slowRoundRect(Canvas& c, float x0, float y0, float x1, float y1, float radius, Rgba col) {
  // At most half the shorter side, or the inner box would turn inside out: a box 0.5 high cuts a
  // radius of 3 to 0.25.
  radius = std::clamp(radius, 0.0f, std::min(x1 - x0, y1 - y0) * 0.5f);
  const float ax = x0 + radius, bx = x1 - radius, ay = y0 + radius, by = y1 - radius;
  for (int y = std::max(c.clipY0(), static_cast<int>(std::floor(y0))); y < std::min(c.clipY1(), static_cast<int>(std::ceil(y1))); ++y)
    for (int x = std::max(c.clipX0(), static_cast<int>(std::floor(x0))); x < std::min(c.clipX1(), static_cast<int>(std::ceil(x1))); ++x) {
      const float px = x + 0.5f, py = y + 0.5f;
      // Zero between ax and bx, so beside a straight side only one axis counts; in a corner both
      // do, which makes the arc.
      const float qx = px < ax ? ax - px : (px > bx ? px - bx : 0.0f);
      const float qy = py < ay ? ay - py : (py > by ? py - by : 0.0f);
      float cover = std::clamp(radius - std::sqrt(qx * qx + qy * qy) + 0.5f, 0.0f, 1.0f);
      // The factors multiply, so a fractional side counts in both: with x0 = 10.3 and radius 11.5,
      // pixel x = 10 of a middle row has 0.7 from the distance and 0.7 from the overlap, 0.49 in
      // all.
      cover *= std::clamp(std::min(x + 1.0f, x1) - std::max(static_cast<float>(x), x0), 0.0f, 1.0f);
      cover *= std::clamp(std::min(y + 1.0f, y1) - std::max(static_cast<float>(y), y0), 0.0f, 1.0f);
      if (cover > 0) c.blendUnclipped(x, y, col, cover);
    }
}

/// A background with every channel varied, so that a wrong lane or rounding shows.
Canvas patterned(int w, int h) {
  Canvas c(w, h);
  // The casts wrap modulo 256: at x = 7, y = 0 red is 259 - 256 = 3. Nothing here is random, so
  // two calls of one size give equal canvases to start a comparison from.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      c.blendUnclipped(x, y, {static_cast<uint8_t>(x * 37 + y), static_cast<uint8_t>(y * 53 + x * 3), static_cast<uint8_t>(x ^ y), 255}, 1.0f);
  return c;
}

// Compares whole packed pixels, alpha included, with no tolerance. The size is taken from a, so b
// must be at least as large.
int differing(const Canvas& a, const Canvas& b) {
  int n = 0;
  for (int i = 0; i < a.width() * a.height(); ++i) n += a.data()[i] != b.data()[i];
  return n;
}

// One row serves three shapes: the box with its radius, the box alone, and a circle about the
// box's middle.
struct Case {
  const char* name;
  float x0, y0, x1, y1, radius;
  Rgba color;
};

const Case kCases[] = {
    {"opaque, whole pixels", 10, 10, 60, 40, 8, {200, 100, 50, 255}},
    {"translucent, fractional edges", 10.3f, 9.7f, 61.6f, 47.2f, 11.5f, {30, 220, 140, 90}},
    {"faint", 3.5f, 4.25f, 70.75f, 66.5f, 20, {255, 255, 255, 7}},
    {"no radius (a plain box)", 12.2f, 8.9f, 40.1f, 30.6f, 0, {10, 20, 250, 170}},
    {"radius under a pixel", 12.2f, 8.9f, 40.1f, 30.6f, 0.4f, {10, 20, 250, 170}},
    {"a pill (radius = half the height)", 5, 20, 75, 36, 8, {250, 240, 10, 200}},
    {"clipped by the canvas", -15.5f, -7.25f, 95.5f, 30.5f, 12, {120, 120, 255, 128}},
    {"thinner than a pixel", 20.2f, 20.1f, 60.7f, 20.6f, 3, {255, 0, 0, 255}},
};

TEST(CanvasSpans, FastFillsGiveThePixelsOfCoveringEachPixelAlone) {
  for (const Case& k : kCases) {
    SCOPED_TRACE(k.name);
    Canvas fast = patterned(80, 70), slow = patterned(80, 70);
    fast.fillRoundRect(k.x0, k.y0, k.x1, k.y1, k.radius, k.color);
    slowRoundRect(slow, k.x0, k.y0, k.x1, k.y1, k.radius, k.color);
    EXPECT_EQ(differing(fast, slow), 0) << "round rect";

    // Start over from the pattern, or the shape before would still lie under this one.
    fast = patterned(80, 70), slow = patterned(80, 70);
    fast.fillRect(k.x0, k.y0, k.x1, k.y1, k.color);
    slowRect(slow, k.x0, k.y0, k.x1, k.y1, k.color);
    EXPECT_EQ(differing(fast, slow), 0) << "rect";

    fast = patterned(80, 70), slow = patterned(80, 70);
    // The extra 3.3 leaves a real circle where the radius is 0, and a fractional rim for the
    // whole-number radii.
    const float r = k.radius + 3.3f;
    fast.fillCircle((k.x0 + k.x1) * 0.5f, (k.y0 + k.y1) * 0.5f, r, k.color);
    slowCircle(slow, (k.x0 + k.x1) * 0.5f, (k.y0 + k.y1) * 0.5f, r, k.color);
    EXPECT_EQ(differing(fast, slow), 0) << "circle";
  }
}

TEST(CanvasSpans, SpansAndMasksBlendAsSinglePixelsDo) {
  for (int a : {0, 1, 2, 127, 128, 254, 255}) {
    SCOPED_TRACE(a);
    const Rgba col{251, 3, 128, static_cast<uint8_t>(a)};
    // Only row 1 is filled, so a write that strays into row 0 or 2 counts as a difference.
    Canvas fast = patterned(37, 3), slow = patterned(37, 3);
    fast.blendSpan(0, 37, 1, col, 1.0f);  // an odd length: the four-pixel steps and the rest
    for (int x = 0; x < 37; ++x) slow.blendUnclipped(x, 1, col, 1.0f);
    EXPECT_EQ(differing(fast, slow), 0) << "span";
  }
  // masks with every coverage value (and runs of empty ones), in widths that leave a rest after
  // the four-pixel steps, placed partly outside the clip, in colours from clear to opaque
  for (const int mw : {16, 19, 7}) {
    std::vector<uint8_t> mask(static_cast<std::size_t>(mw) * 16);
    // Five empty values, then ten filled ones, wrapping modulo 256 (i = 7 gives 3). The cycle of
    // 15 does not divide any of the widths, so the empty runs start at other columns from row to
    // row.
    for (std::size_t i = 0; i < mask.size(); ++i) mask[i] = (i / 5) % 3 == 0 ? 0 : static_cast<uint8_t>(i * 37);
    for (const int a : {0, 1, 128, 200, 255}) {
      SCOPED_TRACE("mask " + std::to_string(mw) + " wide, alpha " + std::to_string(a));
      const Rgba col{90, 200, 255, static_cast<uint8_t>(a)};
      Canvas fast = patterned(40, 40), slow = patterned(40, 40);
      // The mask lies at (20, 0), so its rows 0 to 4 are cut at the top; the 16 wide one also
      // loses one column on the right, the 19 wide one four.
      fast.setClip(5, 5, 35, 35);
      slow.setClip(5, 5, 35, 35);
      fast.blendMask(mask.data(), mw, 16, 20, 0, col);
      // This loop runs past the clip, so it uses blend and not blendUnclipped. A mask byte of 255
      // means full coverage.
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < mw; ++x) slow.blend(20 + x, y, col, mask[static_cast<std::size_t>(y) * mw + x] / 255.0f);
      EXPECT_EQ(differing(fast, slow), 0) << "mask";
    }
  }
}

TEST(CanvasSpans, APremultipliedPictureOverTheCanvasIsTheSameAsBlendingItsColour) {
  const Rgba col{200, 40, 90, 255};
  for (int a : {0, 1, 64, 200, 255}) {
    SCOPED_TRACE(a);
    // Red sits in the low byte, alpha in the high one, and the divisions round down: a = 64 gives
    // 50, 10, 22 for 200, 40, 90.
    const uint32_t pre = static_cast<uint32_t>(col.r * a / 255) | static_cast<uint32_t>(col.g * a / 255) << 8 |
                         static_cast<uint32_t>(col.b * a / 255) << 16 | static_cast<uint32_t>(a) << 24;
    std::vector<uint32_t> pic(9, pre);
    Canvas fast = patterned(10, 10), slow = patterned(10, 10);
    fast.blendPremultiplied(pic.data(), 3, 3, 8, 8);  // partly outside: clipped
    // Of the 3 by 3 picture at (8, 8) only these four pixels fall on the 10 by 10 canvas.
    for (int y = 8; y < 10; ++y)
      for (int x = 8; x < 10; ++x) slow.blendUnclipped(x, y, {col.r, col.g, col.b, static_cast<uint8_t>(a)}, 1.0f);
    // premultiplying rounds: a channel may differ by one step, never more
    for (int i = 0; i < 100; ++i) {
      // The limit of 3 is on the sum over the three channels. Pixels the picture does not touch
      // are compared as well.
      const Rgba f = unpack(fast.data()[i]), s = unpack(slow.data()[i]);
      EXPECT_LE(std::abs(f.r - s.r) + std::abs(f.g - s.g) + std::abs(f.b - s.b), 3) << "pixel " << i;
    }
  }
}

// A look drawn from its sprite is the look painted straight into the frame (at a whole-pixel
// centre nothing snaps), and a sprite is made once per look and size.
TEST(LookSprites, ALookComesFromOneSpritePerSizeAndLooksAsPaintedStraight) {
  Warnings warnings(nullptr);
  TextCache text("/usr/share/fonts/truetype/dejavu", warnings);
  Looks sprites(text, warnings), straight(text, warnings);
  straight.useSprites(false);
  test::TestWorld tw;
  World& world = tw.world();
  GameObject& o = world.createObject("Look");
  for (ShapeStyle style : {ShapeStyle::Plain, ShapeStyle::Bands, ShapeStyle::Craters, ShapeStyle::Rock, ShapeStyle::Glow,
                           ShapeStyle::Token, ShapeStyle::Cartoon, ShapeStyle::Lava}) {
    SCOPED_TRACE(static_cast<int>(style));
    Shape s;
    s.style = style;
    s.radius = 0.5f;
    s.fill = {0.8f, 0.4f, 0.2f, 1};
    s.accent = {0.2f, 0.3f, 0.9f, 1};
    s.outline = {1, 1, 1, 0.8f};
    s.outlineWidth = 0.05f;
    // The counter runs on across the styles, as sprites outlives the loop, so each round checks
    // its growth.
    const uint64_t before = sprites.spritesMade();
    Canvas a = patterned(200, 200), b = patterned(200, 200);
    sprites.beginFrame();
    // The second draw must reuse the first one's sprite, hence one more in the count and not two.
    // The straight painter also draws twice, so translucent parts build up equally on both
    // canvases.
    sprites.draw(a, o, s, 100, 100, 60, world);
    sprites.draw(a, o, s, 100, 100, 60, world);  // twice, over itself
    straight.draw(b, o, s, 100, 100, 60, world);
    straight.draw(b, o, s, 100, 100, 60, world);
    EXPECT_EQ(sprites.spritesMade(), before + 1);
    int off = 0;
    for (int i = 0; i < 200 * 200; ++i) {
      const Rgba p = unpack(a.data()[i]), q = unpack(b.data()[i]);
      // Counts a pixel once if its worst channel is more than 3 steps off, which leaves room for
      // the rounding of blending through a sprite.
      off += std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)}) > 3;
    }
    EXPECT_EQ(off, 0);
    // Drawn after the comparison, since it changes canvas a alone. Only the size differs, 90 in
    // place of 60.
    sprites.draw(a, o, s, 100, 100, 90, world);  // a new size: a sprite of its own
    EXPECT_EQ(sprites.spritesMade(), before + 2);
  }
}

}  // namespace
}  // namespace mv
