// Looks.cpp — the styles pixel by pixel (a sphere lit from the upper left, bands, craters, caps,
// cracks, glitter), painted once per size into premultiplied sprites, and the starfield.
#include "platform/render/Looks.h"

#include <algorithm>  // Required for: std::clamp(), std::max(), std::min()
#include <bit>        // Required for: std::bit_cast
#include <cmath>      // Required for: std::sqrt(), std::atan2(), std::fmod(), std::lround()

#include "platform/core/World.h"
#include "platform/render/Procedural.h"
#include "platform/render/Viewport.h"
#include "platform/render/Shape.h"

namespace mv {

namespace {

/// How far a round look reaches beyond its radius (a glow, a token's halo, a rock's edge).
float reach(const Shape& s) {
  // These factors must match what paintRound and paintCircle draw, because sprite() sizes its
  // canvas by them. A ring gets 1 here, as sprite() adds its stroke width separately.
  if (s.kind == ShapeKind::Ring) return 1.0f;
  if (s.style == ShapeStyle::Glow) return 2.4f;
  if (s.style == ShapeStyle::Token) return 1.9f;
  return 1.2f;
}

/// Bigger than this (pixels from the centre) a look is painted straight into the frame.
constexpr float kLargestSprite = 320.0f;
// Compared only in beginFrame, so the total can pass this within a frame.
constexpr std::size_t kSpriteBudget = 48u << 20;  // bytes of sprites kept at most

// The shifts of h make the result depend on order, so swapping fill and accent gives another key.
uint64_t mixKey(uint64_t h, uint64_t v) {
  h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  return h;
}
uint64_t colorKey(Color c) {
  return (static_cast<uint64_t>(std::bit_cast<uint32_t>(c.r)) << 32 | std::bit_cast<uint32_t>(c.g)) ^
         (static_cast<uint64_t>(std::bit_cast<uint32_t>(c.b)) * 0x100000001b3ull) ^ std::bit_cast<uint32_t>(c.a) * 31ull;
}

// Each style picks a flat surface colour first, and the sphere lighting at the end is shared by
// all but Cartoon, which returns early. A style without a branch keeps the plain fill.
Color planetPixel(const Shape& s, float u, float v, float d) {
  // u, v in -1..1 across the disc (v up); d the distance from the centre in radii
  Color col = s.fill;
  const int32_t seed = s.seed;
  const ShapeStyle st = s.style;
  if (st == ShapeStyle::Bands) {
    const float wob = (noise(u * 3.0f, v * 2.0f, seed) - 0.5f) * 0.6f;
    // The sine runs through 9 radians per radius, so a band pair repeats about every 0.7 radii,
    // nearly three times over the disc. The noise bends the bands and the seed shifts them.
    const float b = std::sin((v + wob) * 9.0f + seed);
    col = mix(s.fill, s.accent, std::clamp(b * 1.5f + 0.3f, 0.0f, 1.0f));
  } else if (st == ShapeStyle::Craters || st == ShapeStyle::Rock) {
    const float n = noise(u * 4.0f + 10, v * 4.0f, seed);
    col = mix(s.fill, shade(s.fill, 0.7f), n);
    // Six craters placed by the seed alone, so they stay put from pixel to pixel; a hashUnit of
    // 0.5 gives a centre at 0 and a radius of 0.22. Where craters overlap, the later one paints
    // over the earlier.
    for (int i = 0; i < 6; ++i) {
      const float cx = hashUnit(i, 1, seed) * 1.4f - 0.7f, cy = hashUnit(i, 2, seed) * 1.4f - 0.7f;
      const float cr = 0.12f + hashUnit(i, 3, seed) * 0.2f;
      const float dd = std::sqrt((u - cx) * (u - cx) + (v - cy) * (v - cy));
      if (dd < cr) {
        // The accent darkens toward the crater's top, the wall turned away from a light in the
        // upper left.
        col = mix(s.accent, shade(s.accent, 0.75f), std::clamp((v - cy) / cr + 0.5f, 0.0f, 1.0f));
      } else if (dd < cr * 1.18f) {
        col = shade(col, 1.25f);
      }
    }
  } else if (st == ShapeStyle::Ice) {
    // The second noise argument differs between the halves, so the two caps get different ragged
    // borders. Noise of 0.5 puts the border at 0.62 radii.
    const float edge = 0.62f + (noise(u * 5.0f, v > 0 ? 1.0f : 7.0f, seed) - 0.5f) * 0.35f;
    const float n = noise(u * 3.0f, v * 3.0f, seed + 5);
    col = mix(s.fill, shade(s.fill, 1.2f), n * 0.5f);
    if (std::fabs(v) > edge) col = mix(s.accent, Color{1, 1, 1, 1}, 0.3f * n);
  } else if (st == ShapeStyle::Lava) {
    const float n = noise(u * 5.0f, v * 5.0f, seed);
    // Peaks at 1 where the noise is 0.5 and falls to 0 at noise 0 or 1, so the cracks follow the
    // noise's middle contour: a ridge above 0.85 means noise between 0.425 and 0.575.
    const float ridge = 1.0f - std::fabs(n * 2.0f - 1.0f);
    col = ridge > 0.85f ? mix(s.accent, Color{1, 0.95f, 0.6f, 1}, (ridge - 0.85f) * 5.0f) : mix(s.fill, shade(s.fill, 0.6f), n);
  } else if (st == ShapeStyle::Stars) {
    col = mix(s.fill, shade(s.fill, 1.4f), noise(u * 2, v * 2, seed));
    // Cuts the disc's square into 14 by 14 cells. A cell whose hash passes 0.82 holds one dot at
    // its middle, with a radius of about a quarter cell.
    const float gx = (u + 1) * 7, gy = (v + 1) * 7;
    const int ix = static_cast<int>(gx), iy = static_cast<int>(gy);
    if (hashUnit(ix, iy, seed) > 0.82f) {
      const float px = ix + 0.5f - gx, py = iy + 0.5f - gy;
      if (px * px + py * py < 0.06f) col = s.accent;
    }
  } else if (st == ShapeStyle::Stripes) {
    col = std::fmod(std::fabs(u + v) * 4.0f, 1.0f) < 0.5f ? s.fill : s.accent;
  } else if (st == ShapeStyle::Cartoon) {
    if ((u + 0.35f) * (u + 0.35f) + (v - 0.4f) * (v - 0.4f) < 0.05f) return {1, 1, 1, s.fill.a};
    if (v < -0.25f - u * 0.2f) col = s.accent;
    return col;  // flat: no shading
  }
  // a sphere lit from the upper left
  const float z = std::sqrt(std::max(0.0f, 1.0f - d * d));
  // The middle of the disc gets 0.35 + 0.75 * 0.7 = 0.875. The lower clamp keeps the shadowed side
  // from going black.
  const float light = std::clamp(0.35f + 0.75f * (-u * 0.45f + v * 0.55f + z * 0.7f), 0.25f, 1.25f);
  return shade(col, light);
}

void paintCircle(Canvas& c, const Shape& s, float cx, float cy, float r, float outlinePx) {
  if (s.style == ShapeStyle::Token) {
    // Painted from the back to the front: the darker disc stays visible as a rim because the one
    // over it covers just 0.84 of the radius.
    c.fillGlow(cx, cy, r * 1.9f, toRgba(Color{s.fill.r, s.fill.g, s.fill.b, s.fill.a * 0.45f}));
    c.fillCircle(cx, cy, r, toRgba(shade(s.fill, 0.55f)));
    c.fillCircle(cx, cy, r * 0.84f, toRgba(s.fill));
    c.strokeCircle(cx, cy, r * 0.84f, std::max(1.0f, r * 0.08f), toRgba(Color{1, 1, 1, 0.55f}));
    return;
  }
  if (s.style == ShapeStyle::Glow) {
    c.fillGlow(cx, cy, r * 2.4f, toRgba(Color{s.fill.r, s.fill.g, s.fill.b, s.fill.a * 0.55f}));
    c.fillCircle(cx, cy, r * 0.6f, toRgba(s.fill));
    c.fillCircle(cx, cy, r * 0.3f, toRgba(s.accent));
    return;
  }
  const bool rock = s.style == ShapeStyle::Rock;
  // Cutting the box to the clip here is what permits blendUnclipped in the loop; a wider box would
  // write outside the clip.
  const int x0 = std::max(c.clipX0(), static_cast<int>(cx - r * 1.2f - 2));
  const int x1 = std::min(c.clipX1(), static_cast<int>(cx + r * 1.2f + 2));
  const int y0 = std::max(c.clipY0(), static_cast<int>(cy - r * 1.2f - 2));
  const int y1 = std::min(c.clipY1(), static_cast<int>(cy + r * 1.2f + 2));
  const float ow = outlinePx > 0 ? outlinePx : 0.0f;
  for (int y = y0; y < y1; ++y) {
    // Measured from the pixel's middle and flipped, since canvas rows grow downward while
    // planetPixel expects v to grow upward.
    const float dy = cy - (y + 0.5f);
    for (int x = x0; x < x1; ++x) {
      const float dx = x + 0.5f - cx;
      const float dist = std::sqrt(dx * dx + dy * dy);
      float edge = r;
      if (rock) {
        const float ang = std::atan2(dy, dx);
        // The noise is sampled along a circle rather than by the angle itself, so the rock's
        // outline closes without a step where atan2 jumps from pi to -pi.
        edge = r * (0.86f + 0.2f * noise(std::cos(ang) * 1.6f + 3, std::sin(ang) * 1.6f + 3, s.seed));
      }
      // A ramp one pixel wide smooths the border: a pixel whose middle lies exactly on the edge
      // gets 0.5, and one half a pixel further out gets 0.
      const float cover = std::clamp(edge - dist + 0.5f, 0.0f, 1.0f);
      if (cover <= 0.0f) continue;
      const float d = dist / edge;
      Color col = planetPixel(s, dx / edge, dy / edge, d);
      // The outline lies inside the edge, so it does not enlarge the look. Its alpha becomes the
      // mixing share over the surface, not transparency of the pixel.
      if (ow > 0 && dist > edge - ow) col = s.outline.a > 0 ? mix(col, s.outline, s.outline.a) : col;
      c.blendUnclipped(x, y, toRgba(col), cover);
    }
  }
}

}  // namespace

// Both draw and sprite paint through this, so a look has the same shape whether it is cached or
// goes straight into the frame.
void Looks::paintRound(Canvas& c, const Shape& s, float cx, float cy, float r, float outlinePx) {
  if (s.kind == ShapeKind::Ring) {
    const float width = std::max(1.0f, outlinePx);
    if (s.style == ShapeStyle::Glow)
      c.strokeCircle(cx, cy, r, width * 3.0f, toRgba(Color{s.fill.r, s.fill.g, s.fill.b, s.fill.a * 0.25f}));
    c.strokeCircle(cx, cy, r, width, toRgba(s.fill));
    return;
  }
  paintCircle(c, s, cx, cy, r, outlinePx);
}

const Looks::Sprite& Looks::sprite(const Shape& s, float r, float outlinePx) {
  // sizes to a sixteenth of a pixel: a look keeps one sprite while the window keeps its size
  const int rq = static_cast<int>(std::lround(r * 16.0f)), oq = static_cast<int>(std::lround(outlinePx * 16.0f));
  // Kind, style and seed occupy separate bits; the cast to uint32_t keeps a negative seed from
  // overwriting everything above it.
  uint64_t key = static_cast<uint64_t>(s.kind) | static_cast<uint64_t>(s.style) << 8 |
                 static_cast<uint64_t>(static_cast<uint32_t>(s.seed)) << 16;
  key = mixKey(key, colorKey(s.fill));
  key = mixKey(key, colorKey(s.accent));
  key = mixKey(key, colorKey(s.outline));
  key = mixKey(key, static_cast<uint64_t>(rq) << 32 | static_cast<uint32_t>(oq));
  Sprite& sp = sprites_[key];
  sp.used = frame_;
  // A width above 0 marks a sprite already painted; a new entry falls through and is filled below.
  if (sp.w > 0) return sp;
  // Paints at the rounded sizes the key holds, not the ones passed in, so the sprite does not
  // depend on which caller came first. A radius of 10.03 becomes 160 sixteenths, that is 10.
  const float rr = rq / 16.0f, ow = oq / 16.0f;
  const float extra = s.kind == ShapeKind::Ring ? std::max(1.0f, ow) * (s.style == ShapeStyle::Glow ? 1.5f : 0.5f) : 0.0f;
  // The spare 3 pixels leave room for the smoothed border. A plain disc of radius 8 gives 9.6,
  // rounded up to 10, plus 3: a sprite of 26 by 26 with its centre at 13.
  const int half = static_cast<int>(std::ceil(rr * reach(s) + extra)) + 3;
  sp.w = sp.h = half * 2;
  sp.ox = sp.oy = static_cast<float>(half);
  // painted over black and over white: the difference is how much shows through, what is
  // left over black the premultiplied colour
  black_.resize(sp.w, sp.h);
  white_.resize(sp.w, sp.h);
  // Only the white canvas is filled here; the black one relies on what resize leaves in it.
  white_.clear({255, 255, 255, 255});
  paintRound(black_, s, sp.ox, sp.oy, rr, ow);
  paintRound(white_, s, sp.ox, sp.oy, rr, ow);
  sp.px.resize(static_cast<std::size_t>(sp.w) * sp.h);
  const uint32_t* b = black_.data();
  const uint32_t* w = white_.data();
  for (std::size_t i = 0; i < sp.px.size(); ++i) {
    // A channel that reads 100 over black and 227 over white lets 127 through, which makes alpha
    // 128. The largest of the three differences counts, and the 0 keeps rounding from pushing
    // alpha above 255.
    const int see = std::max({static_cast<int>(w[i] & 0xff) - static_cast<int>(b[i] & 0xff),
                              static_cast<int>(w[i] >> 8 & 0xff) - static_cast<int>(b[i] >> 8 & 0xff),
                              static_cast<int>(w[i] >> 16 & 0xff) - static_cast<int>(b[i] >> 16 & 0xff), 0});
    const uint32_t a = static_cast<uint32_t>(255 - see);
    // Premultiplied colour must not exceed its alpha, which rounding in the two paintings could
    // otherwise cause.
    const uint32_t r8 = std::min(b[i] & 0xff, a), g8 = std::min(b[i] >> 8 & 0xff, a), b8 = std::min(b[i] >> 16 & 0xff, a);
    sp.px[i] = r8 | g8 << 8 | b8 << 16 | a << 24;
  }
  spriteBytes_ += sp.px.size() * sizeof(uint32_t);
  ++made_;
  return sp;
}

// Advances the clock that sprite() stamps on entries. It may free sprites, so a reference from
// sprite() must not be kept across it.
void Looks::beginFrame() {
  ++frame_;
  if (spriteBytes_ > kSpriteBudget) {  // a run through many sizes (a resized window): start over
    sprites_.clear();
    spriteBytes_ = 0;
    return;
  }
  if (frame_ % 256 != 0) return;
  std::erase_if(sprites_, [&](const auto& kv) {
    // Sweeps come every 256 frames, so a sprite last used in frame 100 goes at frame 768, the
    // first sweep at or after 700.
    if (kv.second.used + 600 > frame_) return false;
    spriteBytes_ -= kv.second.px.size() * sizeof(uint32_t);
    return true;
  });
}

void Looks::starfield(Canvas& c, const Viewport& vp, float camY, float ppu, bool snow) {
  static constexpr float kDepth[] = {0.08f, 0.2f, 0.45f};
  static constexpr int kCount[] = {90, 45, 18};
  for (int layer = 0; layer < 3; ++layer) {
    // The layers move at different shares of the camera's way: at camY 10 and 50 pixels per unit
    // they shift by 40, 100 and 225 pixels.
    const float shift = camY * kDepth[layer] * ppu;
    for (int i = 0; i < kCount[layer]; ++i) {
      // Hashed from index and layer, so every star keeps its place between frames without being
      // stored.
      const float u = hashUnit(i, layer, 11), v = hashUnit(i, layer, 23), t = hashUnit(i, layer, 37);
      const float sx = vp.x + u * vp.w;
      float sy = std::fmod(v * vp.h + shift, static_cast<float>(vp.h));
      // fmod keeps the sign of its input: in a view 600 high, a star at 100 shifted by -250 gives
      // -150, which wraps to 450.
      if (sy < 0) sy += vp.h;
      sy = vp.y + sy;
      const float r = (0.6f + layer * 0.55f + t * 0.5f) * vp.scale;
      Rgba col = snow ? Rgba{200, 225, 255, static_cast<uint8_t>(110 + layer * 45)}
                      : Rgba{static_cast<uint8_t>(200 + t * 55), static_cast<uint8_t>(205 + t * 30), 255,
                             static_cast<uint8_t>(90 + layer * 55)};
      if (snow && layer == 2) {
        // snowflakes drift sideways as they pass
        const float drift = std::sin(camY * 0.15f + i) * 8.0f * vp.scale;
        c.fillGlow(sx + drift, sy, r * 3.2f, {230, 240, 255, 140});
        c.fillCircle(sx + drift, sy, r * 1.1f, {245, 250, 255, 230});
      } else if (layer == 2) {
        c.fillGlow(sx, sy, r * 3.0f, {col.r, col.g, col.b, 70});
        c.fillCircle(sx, sy, r, col);
      } else {
        c.fillCircle(sx, sy, r, col);
      }
    }
  }
}

std::string Looks::badgeText(GameObject& o, const std::string& badge, World& world) {
  const std::size_t dot = badge.find('.');
  const TypeInfo* type = dot == std::string::npos ? nullptr : world.registry().find(badge.substr(0, dot));
  const FieldInfo* field = type ? type->field(badge.substr(dot + 1)) : nullptr;
  if (!field) {
    // Keyed by the badge text, so a wrong badge drawn every frame, or on many objects, is reported
    // once.
    warnings_.once("badge:" + badge, "Shape badge \"" + badge + "\" on \"" + o.name() +
                                         "\" names no component field (write Component.field); not drawn");
    return {};
  }
  const Component* comp = o.getComponent(type);
  // A valid badge on an object lacking that component is no mistake in the text, so it stays
  // silent.
  if (!comp) return {};
  std::string v = field->print(*comp);
  // Takes off the quotes around a printed value; the size test keeps a lone quote from counting as
  // both ends.
  if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
  return v;
}

void Looks::draw(Canvas& c, GameObject& o, const Shape& s, float sx, float sy, float ppu, World& world) {
  if (s.kind == ShapeKind::Box) {
    const float hw = s.size.x * 0.5f * ppu, hh = s.size.y * 0.5f * ppu;
    if (s.style == ShapeStyle::Checker) {
      // Half the box's height, which gives two rows of squares unless the 2 pixel minimum takes
      // over.
      const float cell = std::max(2.0f, s.size.y * ppu * 0.5f);
      for (float y = sy - hh; y < sy + hh - 0.5f; y += cell)
        for (float x = sx - hw; x < sx + hw - 0.5f; x += cell) {
          // The half makes the cast round to the nearest index, since x and y are built by
          // repeated adding and may fall just short of a whole cell.
          const int i = static_cast<int>((x - (sx - hw)) / cell + 0.5f) + static_cast<int>((y - (sy - hh)) / cell + 0.5f);
          c.fillRect(x, y, std::min(x + cell, sx + hw), std::min(y + cell, sy + hh), toRgba(i % 2 ? s.accent : s.fill));
        }
    } else if (s.style == ShapeStyle::Glow) {
      c.fillRoundRect(sx - hw - 6, sy - hh - 6, sx + hw + 6, sy + hh + 6, 8,
                      toRgba(Color{s.fill.r, s.fill.g, s.fill.b, s.fill.a * 0.25f}));
      c.fillRect(sx - hw, sy - hh, sx + hw, sy + hh, toRgba(s.fill));
    } else {
      const float round = s.style == ShapeStyle::Cartoon ? std::min(hw, hh) * 0.4f : 0.0f;
      c.fillRoundRect(sx - hw, sy - hh, sx + hw, sy + hh, round, toRgba(s.fill));
    }
    if (s.outlineWidth > 0 && s.outline.a > 0) {
      const float ow = s.outlineWidth * ppu;
      const Rgba oc = toRgba(s.outline);
      c.fillRect(sx - hw, sy - hh, sx + hw, sy - hh + ow, oc);
      c.fillRect(sx - hw, sy + hh - ow, sx + hw, sy + hh, oc);
      c.fillRect(sx - hw, sy - hh, sx - hw + ow, sy + hh, oc);
      c.fillRect(sx + hw - ow, sy - hh, sx + hw, sy + hh, oc);
    }
  } else {
    const float r = s.radius * ppu, ow = s.outlineWidth * ppu;
    // A radius of zero or less draws no body, yet the symbol and badge below still appear.
    if (r <= 0) {
    } else if (!spritesOn_ || r * reach(s) > kLargestSprite) {
      paintRound(c, s, sx, sy, r, ow);
    } else {
      const Sprite& sp = sprite(s, r, ow);
      // Sprites land on whole pixels, so a cached look can sit up to half a pixel from its exact
      // place on each axis.
      c.blendPremultiplied(sp.px.data(), sp.w, sp.h, static_cast<int>(std::lround(sx - sp.ox)),
                           static_cast<int>(std::lround(sy - sp.oy)));
    }
  }
  if (!s.symbol().empty()) {
    const float r = (s.kind == ShapeKind::Box ? std::min(s.size.x, s.size.y) * 0.5f : s.radius) * ppu;
    // Text follows the look's size but never drops below 6 pixels.
    const int px = std::max(6, static_cast<int>(r * (s.kind == ShapeKind::Box ? 1.3f : 1.15f)));
    text_.draw(c, s.symbol(), px, true, sx, sy, toRgba(s.accent));
  }
  if (!s.badge().empty()) {
    const std::string value = badgeText(o, s.badge(), world);
    if (!value.empty()) {
      const float r = (s.kind == ShapeKind::Box ? std::min(s.size.x, s.size.y) * 0.5f : s.radius) * ppu;
      const int px = std::max(6, static_cast<int>(r * 0.8f));
      // The dark copy goes first, one pixel right and down, as a shadow that keeps the white value
      // readable on bright looks.
      text_.draw(c, value, px, true, sx + 1, sy + 1, {0, 0, 0, 160});
      text_.draw(c, value, px, true, sx, sy, {255, 255, 255, 255});
    }
  }
}

}  // namespace mv
