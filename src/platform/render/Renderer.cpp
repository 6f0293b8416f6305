// Renderer.cpp — the software renderer. Everything is drawn from the objects' current state
// each frame; the only memory kept between frames is the trails' particles and cached glyphs.
#include "platform/render/Renderer.h"

#include <algorithm>      // Required for: std::sort(), std::clamp()
#include <cmath>          // Required for: std::sin(), std::fmod()
#include <iostream>       // Required for: std::cerr (warnings without a hook)
#include <unordered_map>  // Required for: std::unordered_map
#include <unordered_set>  // Required for: std::unordered_set
#include <vector>         // Required for: std::vector

#include <SDL.h>
#include <SDL_ttf.h>

#include "platform/core/Camera.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/LookIndex.h"
#include "platform/render/Shape.h"
#include "platform/ui/Backdrop.h"
#include "platform/ui/Button.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextInput.h"

namespace mv {

namespace {


uint32_t hash32(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}

float hashUnit(int32_t a, int32_t b, int32_t seed) {
  return static_cast<float>(hash32(static_cast<uint32_t>(a) * 73856093U ^ static_cast<uint32_t>(b) * 19349663U ^
                                   static_cast<uint32_t>(seed) * 83492791U) &
                            0xffffff) /
         16777215.0f;
}

/// Smooth value noise in 0..1.
float noise(float x, float y, int32_t seed) {
  const float fx = std::floor(x), fy = std::floor(y);
  const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
  float tx = x - fx, ty = y - fy;
  tx = tx * tx * (3 - 2 * tx);
  ty = ty * ty * (3 - 2 * ty);
  const float a = hashUnit(ix, iy, seed), b = hashUnit(ix + 1, iy, seed);
  const float c = hashUnit(ix, iy + 1, seed), d = hashUnit(ix + 1, iy + 1, seed);
  return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

Color mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Color shade(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

struct Mask {
  int w = 0, h = 0;
  std::vector<uint8_t> alpha;
};

struct Particle {
  Vec2 pos;
  float age = 0;
  float hue = 0;
};

struct TrailState {
  std::vector<Particle> particles;
  float carry = 0;  // fractional particles owed to the next frame
  uint64_t seen = 0;
};

}  // namespace

struct Renderer::Impl {
  RendererOptions options;
  bool fontsTried = false;
  bool fontsOk = false;
  std::unordered_map<int, TTF_Font*> fonts;  // key: pixel size * 2 + bold
  std::unordered_map<std::string, Mask> glyphCache;
  std::unordered_map<uint64_t, TrailState> trails;
  std::unordered_set<std::string> warned;
  uint64_t frameNo = 0;
  uint64_t advanced = 0;  // trail steps taken; a trail not met in the latest one is gone
  uint32_t rng = 0x2545f491u;
  bool padLeft = false, padRight = false;
  bool muted = false;
  const GameObject* focus = nullptr;
  LookIndex looks;
  std::vector<GameObject*> nearby;
  struct IconLook {
    std::unique_ptr<Shape> shape;
    std::unique_ptr<Trail> trail;  // a trail's template has no shape: a sample of its particles
  };
  std::unordered_map<const Template*, IconLook> iconLooks;

  ~Impl() {
    for (auto& [k, f] : fonts) TTF_CloseFont(f);
    if (fontsTried && TTF_WasInit()) TTF_Quit();
  }

  void warn(const std::string& site, const std::string& line) {
    if (!warned.insert(site).second) return;
    if (options.warn) options.warn(line);
    else std::cerr << "morvalon: " << line << "\n";
  }

  float random() {
    rng = rng * 1664525u + 1013904223u;
    return static_cast<float>(rng >> 8) / 16777216.0f;
  }

  bool ensureFonts() {
    if (fontsTried) return fontsOk;
    fontsTried = true;
    if (TTF_Init() != 0) {
      warn("ttf", std::string("cannot start the font library: ") + TTF_GetError() + "; labels are not drawn");
      return false;
    }
    for (const char* file : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}) {
      const std::filesystem::path p = options.fontDir / file;
      TTF_Font* f = TTF_OpenFont(p.string().c_str(), 16);
      if (!f) {
        warn("font", "cannot open the font " + p.string() + " (" + TTF_GetError() + "); labels are not drawn");
        return false;
      }
      TTF_CloseFont(f);
    }
    fontsOk = true;
    return true;
  }

  TTF_Font* font(int px, bool bold) {
    if (!ensureFonts()) return nullptr;
    px = std::clamp(px, 4, 400);
    const int key = px * 2 + (bold ? 1 : 0);
    auto it = fonts.find(key);
    if (it != fonts.end()) return it->second;
    const std::filesystem::path p = options.fontDir / (bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf");
    TTF_Font* f = TTF_OpenFont(p.string().c_str(), px);
    fonts[key] = f;
    return f;
  }

  /// The label's coverage mask, rendered once per text, size, weight and wrap width (0: lines
  /// break only at '\n'). Wrapped lines are centred.
  const Mask* text(const std::string& s, int px, bool bold, int wrap = 0) {
    if (s.empty()) return nullptr;
    TTF_Font* f = font(px, bold);
    if (!f) return nullptr;
    std::string key = s;
    key += '\x01';
    key += std::to_string(px * 2 + (bold ? 1 : 0));
    key += '/';
    key += std::to_string(wrap);
    auto it = glyphCache.find(key);
    if (it != glyphCache.end()) return &it->second;
    if (glyphCache.size() > 4000) glyphCache.clear();  // scores change every frame: keep it bounded
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* surf = nullptr;
    if (wrap > 0 || s.find('\n') != std::string::npos) {
      TTF_SetFontWrappedAlign(f, TTF_WRAPPED_ALIGN_CENTER);
      surf = TTF_RenderUTF8_Blended_Wrapped(f, s.c_str(), white, static_cast<Uint32>(std::max(0, wrap)));
    } else {
      surf = TTF_RenderUTF8_Blended(f, s.c_str(), white);
    }
    Mask m;
    if (surf) {
      SDL_Surface* conv = SDL_ConvertSurfaceFormat(surf, SDL_PIXELFORMAT_ARGB8888, 0);
      SDL_FreeSurface(surf);
      if (conv) {
        SDL_LockSurface(conv);
        m.w = conv->w;
        m.h = conv->h;
        m.alpha.resize(static_cast<std::size_t>(m.w) * m.h);
        for (int y = 0; y < m.h; ++y) {
          const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(conv->pixels) + y * conv->pitch);
          for (int x = 0; x < m.w; ++x) m.alpha[static_cast<std::size_t>(y) * m.w + x] = static_cast<uint8_t>(row[x] >> 24);
        }
        SDL_UnlockSurface(conv);
        SDL_FreeSurface(conv);
      }
    }
    return &glyphCache.emplace(std::move(key), std::move(m)).first->second;
  }

  /// Width and height of a label in target pixels (estimated when no font is there).
  std::pair<int, int> measure(const std::string& s, int px, bool bold, int wrap = 0) {
    if (const Mask* m = text(s, px, bold, wrap); m && m->w > 0) return {m->w, m->h};
    int chars = 0, lines = 1;
    for (unsigned char c : s) {
      chars += (c & 0xc0) != 0x80;
      lines += c == '\n';
    }
    int w = static_cast<int>(chars * px * 0.58f / lines);
    if (wrap > 0 && w > wrap) {
      lines = (w + wrap - 1) / wrap;
      w = wrap;
    }
    return {w, static_cast<int>(px * 1.2f * lines)};
  }

  /// How a label fits `room` pixels: its size and, when one line is too long, the wrap width.
  /// A long message breaks into two lines before it shrinks.
  struct Fit {
    int px;
    int wrap;
  };
  Fit fitLabel(const std::string& s, int px, bool bold, float room) {
    if (s.empty() || room <= 0) return {px, 0};
    const float w = static_cast<float>(measure(s, px, bold).first);
    if (w <= room) return {px, 0};
    // a few words shrink (a counter by the edge); a sentence breaks into lines first
    if (std::count(s.begin(), s.end(), ' ') < 3) return {std::max(4, static_cast<int>(static_cast<float>(px) * room / w)), 0};
    const int wrap = static_cast<int>(room);
    if (w <= room * 1.9f) return {px, wrap};
    return {std::max(4, static_cast<int>(static_cast<float>(px) * room * 1.9f / w)), wrap};
  }

  void drawText(Canvas& c, const std::string& s, int px, bool bold, float cx, float cy, Rgba color, int wrap = 0) {
    const Mask* m = text(s, px, bold, wrap);
    if (!m || m->w == 0) return;
    const int x0 = static_cast<int>(std::lround(cx - m->w * 0.5f));
    const int y0 = static_cast<int>(std::lround(cy - m->h * 0.5f));
    for (int y = 0; y < m->h; ++y) {
      const int ty = y0 + y;
      if (ty < c.clipY0() || ty >= c.clipY1()) continue;
      for (int x = 0; x < m->w; ++x) {
        const uint8_t a = m->alpha[static_cast<std::size_t>(y) * m->w + x];
        if (a) c.blend(x0 + x, ty, color, a / 255.0f);
      }
    }
  }

  // ---- world ------------------------------------------------------------------------------

  void starfield(Canvas& c, const Viewport& vp, float camY, float ppu, bool winter) {
    static constexpr float kDepth[] = {0.08f, 0.2f, 0.45f};
    static constexpr int kCount[] = {90, 45, 18};
    for (int layer = 0; layer < 3; ++layer) {
      const float shift = camY * kDepth[layer] * ppu;
      for (int i = 0; i < kCount[layer]; ++i) {
        const float u = hashUnit(i, layer, 11), v = hashUnit(i, layer, 23), t = hashUnit(i, layer, 37);
        const float sx = vp.x + u * vp.w;
        float sy = std::fmod(v * vp.h + shift, static_cast<float>(vp.h));
        if (sy < 0) sy += vp.h;
        sy = vp.y + sy;
        const float r = (0.6f + layer * 0.55f + t * 0.5f) * vp.scale;
        Rgba col = winter ? Rgba{200, 225, 255, static_cast<uint8_t>(110 + layer * 45)}
                          : Rgba{static_cast<uint8_t>(200 + t * 55), static_cast<uint8_t>(205 + t * 30), 255,
                                 static_cast<uint8_t>(90 + layer * 55)};
        if (winter && layer == 2) {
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

  Color planetPixel(const Shape& s, float u, float v, float d) {
    // u, v in -1..1 across the disc (v up); d the distance from the centre in radii
    Color col = s.fill;
    const int32_t seed = s.seed;
    const ShapeStyle st = s.style;
    if (st == ShapeStyle::Bands) {
      const float wob = (noise(u * 3.0f, v * 2.0f, seed) - 0.5f) * 0.6f;
      const float b = std::sin((v + wob) * 9.0f + seed);
      col = mix(s.fill, s.accent, std::clamp(b * 1.5f + 0.3f, 0.0f, 1.0f));
    } else if (st == ShapeStyle::Craters || st == ShapeStyle::Rock) {
      const float n = noise(u * 4.0f + 10, v * 4.0f, seed);
      col = mix(s.fill, shade(s.fill, 0.7f), n);
      for (int i = 0; i < 6; ++i) {
        const float cx = hashUnit(i, 1, seed) * 1.4f - 0.7f, cy = hashUnit(i, 2, seed) * 1.4f - 0.7f;
        const float cr = 0.12f + hashUnit(i, 3, seed) * 0.2f;
        const float dd = std::sqrt((u - cx) * (u - cx) + (v - cy) * (v - cy));
        if (dd < cr) {
          col = mix(s.accent, shade(s.accent, 0.75f), std::clamp((v - cy) / cr + 0.5f, 0.0f, 1.0f));
        } else if (dd < cr * 1.18f) {
          col = shade(col, 1.25f);
        }
      }
    } else if (st == ShapeStyle::Ice) {
      const float edge = 0.62f + (noise(u * 5.0f, v > 0 ? 1.0f : 7.0f, seed) - 0.5f) * 0.35f;
      const float n = noise(u * 3.0f, v * 3.0f, seed + 5);
      col = mix(s.fill, shade(s.fill, 1.2f), n * 0.5f);
      if (std::fabs(v) > edge) col = mix(s.accent, Color{1, 1, 1, 1}, 0.3f * n);
    } else if (st == ShapeStyle::Lava) {
      const float n = noise(u * 5.0f, v * 5.0f, seed);
      const float ridge = 1.0f - std::fabs(n * 2.0f - 1.0f);
      col = ridge > 0.85f ? mix(s.accent, Color{1, 0.95f, 0.6f, 1}, (ridge - 0.85f) * 5.0f) : mix(s.fill, shade(s.fill, 0.6f), n);
    } else if (st == ShapeStyle::Stars) {
      col = mix(s.fill, shade(s.fill, 1.4f), noise(u * 2, v * 2, seed));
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
    const float light = std::clamp(0.35f + 0.75f * (-u * 0.45f + v * 0.55f + z * 0.7f), 0.25f, 1.25f);
    return shade(col, light);
  }

  /// `outlinePx`: the outline's width in target pixels.
  void drawCircleShape(Canvas& c, const Shape& s, float cx, float cy, float r, float outlinePx) {
    if (s.style == ShapeStyle::Token) {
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
    const int x0 = std::max(c.clipX0(), static_cast<int>(cx - r * 1.2f - 2));
    const int x1 = std::min(c.clipX1(), static_cast<int>(cx + r * 1.2f + 2));
    const int y0 = std::max(c.clipY0(), static_cast<int>(cy - r * 1.2f - 2));
    const int y1 = std::min(c.clipY1(), static_cast<int>(cy + r * 1.2f + 2));
    const float ow = outlinePx > 0 ? outlinePx : 0.0f;
    const Rgba outline = toRgba(s.outline);
    for (int y = y0; y < y1; ++y) {
      const float dy = cy - (y + 0.5f);
      for (int x = x0; x < x1; ++x) {
        const float dx = x + 0.5f - cx;
        const float dist = std::sqrt(dx * dx + dy * dy);
        float edge = r;
        if (rock) {
          const float ang = std::atan2(dy, dx);
          edge = r * (0.86f + 0.2f * noise(std::cos(ang) * 1.6f + 3, std::sin(ang) * 1.6f + 3, s.seed));
        }
        const float cover = std::clamp(edge - dist + 0.5f, 0.0f, 1.0f);
        if (cover <= 0.0f) continue;
        const float d = dist / edge;
        Color col = planetPixel(s, dx / edge, dy / edge, d);
        if (ow > 0 && dist > edge - ow) col = s.outline.a > 0 ? mix(col, s.outline, s.outline.a) : col;
        c.blendUnclipped(x, y, toRgba(col), cover);
      }
    }
    (void)outline;
  }

  void drawShape(Canvas& c, GameObject& o, const Shape& s, float sx, float sy, float ppu, World& world) {
    if (s.kind == ShapeKind::Box) {
      const float hw = s.size.x * 0.5f * ppu, hh = s.size.y * 0.5f * ppu;
      if (s.style == ShapeStyle::Checker) {
        const float cell = std::max(2.0f, s.size.y * ppu * 0.5f);
        for (float y = sy - hh; y < sy + hh - 0.5f; y += cell)
          for (float x = sx - hw; x < sx + hw - 0.5f; x += cell) {
            const int i = static_cast<int>((x - (sx - hw)) / cell + 0.5f) + static_cast<int>((y - (sy - hh)) / cell + 0.5f);
            c.fillRect(x, y, std::min(x + cell, sx + hw), std::min(y + cell, sy + hh), toRgba(i % 2 ? s.accent : s.fill));
          }
      } else if (s.style == ShapeStyle::Glow) {
        c.fillRoundRect(sx - hw - 6, sy - hh - 6, sx + hw + 6, sy + hh + 6, 8, toRgba(Color{s.fill.r, s.fill.g, s.fill.b, s.fill.a * 0.25f}));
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
    } else if (s.kind == ShapeKind::Ring) {
      if (s.style == ShapeStyle::Glow) c.strokeCircle(sx, sy, s.radius * ppu, std::max(1.0f, s.outlineWidth * ppu) * 3.0f,
                                            toRgba(Color{s.fill.r, s.fill.g, s.fill.b, s.fill.a * 0.25f}));
      c.strokeCircle(sx, sy, s.radius * ppu, std::max(1.0f, s.outlineWidth * ppu), toRgba(s.fill));
    } else {
      drawCircleShape(c, s, sx, sy, s.radius * ppu, s.outlineWidth * ppu);
    }
    if (!s.symbol().empty()) {
      const float r = (s.kind == ShapeKind::Box ? std::min(s.size.x, s.size.y) * 0.5f : s.radius) * ppu;
      const int px = std::max(6, static_cast<int>(r * (s.kind == ShapeKind::Box ? 1.3f : 1.15f)));
      drawText(c, s.symbol(), px, true, sx, sy, toRgba(s.accent));
    }
    if (!s.badge().empty()) {
      const std::string value = badgeText(o, s.badge(), world);
      if (!value.empty()) {
        const float r = (s.kind == ShapeKind::Box ? std::min(s.size.x, s.size.y) * 0.5f : s.radius) * ppu;
        const int px = std::max(6, static_cast<int>(r * 0.8f));
        drawText(c, value, px, true, sx + 1, sy + 1, {0, 0, 0, 160});
        drawText(c, value, px, true, sx, sy, {255, 255, 255, 255});
      }
    }
  }

  /// "Component.field" of the object, printed through the reflection table.
  std::string badgeText(GameObject& o, const std::string& badge, World& world) {
    const std::size_t dot = badge.find('.');
    const TypeInfo* type = dot == std::string::npos ? nullptr : world.registry().find(badge.substr(0, dot));
    const FieldInfo* field = type ? type->field(badge.substr(dot + 1)) : nullptr;
    if (!field) {
      warn("badge:" + badge, "Shape badge \"" + badge + "\" on \"" + o.name() +
                                 "\" names no component field (write Component.field); not drawn");
      return {};
    }
    const Component* comp = o.getComponent(type);
    if (!comp) return {};
    std::string v = field->print(*comp);
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    return v;
  }

  /// How fast an object moves: its own body's velocity or the nearest parent's.
  static Vec2 velocityOf(const GameObject& o) {
    for (const GameObject* a = &o; a; a = a->parent())
      if (const auto* body = a->getComponent<Rigidbody2D>()) return body->velocity();
    return {};
  }

  void updateTrail(TrailState& st, const Trail& t, Vec2 pos, Vec2 velocity, float dt) {
    for (Particle& p : st.particles) p.age += dt;
    std::erase_if(st.particles, [&](const Particle& p) { return p.age >= t.lifetime; });
    if (dt <= 0 && st.particles.empty() && t.rate > 0 && t.lifetime > 0) {
      // a still picture (a screenshot) has no history: lay the trail out along the motion
      const int n = std::min(300, static_cast<int>(t.rate * t.lifetime));
      for (int i = 0; i < n; ++i) {
        Particle p;
        p.age = t.lifetime * (i + random()) / static_cast<float>(n);
        p.pos = {pos.x - velocity.x * p.age + (random() - 0.5f) * 2.0f * t.spread,
                 pos.y - velocity.y * p.age + (random() - 0.5f) * t.spread};
        p.hue = random();
        st.particles.push_back(p);
      }
      return;
    }
    if (dt <= 0 || t.rate <= 0 || t.lifetime <= 0) return;
    st.carry += t.rate * dt;
    const int n = std::min(64, static_cast<int>(st.carry));
    st.carry -= static_cast<float>(static_cast<int>(st.carry));
    for (int i = 0; i < n; ++i) {
      Particle p;
      p.pos = {pos.x + (random() - 0.5f) * 2.0f * t.spread, pos.y + (random() - 0.5f) * t.spread};
      p.age = random() * dt;
      p.hue = random();
      st.particles.push_back(p);
    }
    if (st.particles.size() > 600) st.particles.erase(st.particles.begin(), st.particles.end() - 600);
  }

  void drawTrail(Canvas& c, const TrailState& st, const Trail& t, Vec2 cam, const Viewport& vp, float ppu) {
    for (const Particle& p : st.particles) {
      const float k = std::clamp(p.age / t.lifetime, 0.0f, 1.0f);
      Color col = mix(t.color, t.colorEnd, k);
      if (t.style.rfind("rainbow", 0) == 0) {
        const float h = p.hue * 6.0f;
        const float r = std::clamp(std::fabs(h - 3.0f) - 1.0f, 0.0f, 1.0f);
        const float g = std::clamp(2.0f - std::fabs(h - 2.0f), 0.0f, 1.0f);
        const float b = std::clamp(2.0f - std::fabs(h - 4.0f), 0.0f, 1.0f);
        col = {r, g, b, col.a};
      }
      const float sx = vp.x + vp.w * 0.5f + (p.pos.x - cam.x) * ppu;
      const float sy = vp.y + vp.h * 0.5f - (p.pos.y - cam.y) * ppu;
      const float r = t.size * ppu * (1.0f - 0.7f * k);
      const Rgba rc = toRgba(col);
      if (t.style == "cubes" || t.style == "rainbow-cubes") {
        c.fillRect(sx - r, sy - r, sx + r, sy + r, rc);
      } else if (t.style == "stars") {
        c.fillGlow(sx, sy, r * 2.2f, {rc.r, rc.g, rc.b, static_cast<uint8_t>(rc.a / 2)});
        c.fillRect(sx - r * 1.3f, sy - r * 0.22f, sx + r * 1.3f, sy + r * 0.22f, rc);
        c.fillRect(sx - r * 0.22f, sy - r * 1.3f, sx + r * 0.22f, sy + r * 1.3f, rc);
      } else {
        c.fillCircle(sx, sy, r, rc);
      }
    }
  }

  // ---- UI ---------------------------------------------------------------------------------

  struct Placed {
    GameObject* obj;
    UiBox box;
    float fit = 1.0f;  // label scale so the button keeps clear of its neighbours
  };

  /// Every active button with its box. A button as wide as its label would overlap a
  /// neighbour on the same row or leave the screen; then it narrows and its label shrinks.
  std::vector<Placed> layoutButtons(World& world) {
    std::vector<Placed> out;
    for (GameObject* o : world.objectsOfType(world.registry().find<Button>()))
      if (!o->destroyed() && o->activeInHierarchy()) out.push_back({o, buttonBox(*o, 1.0f)});
    for (Placed& p : out) {
      if (const Button* b = p.obj->getComponent<Button>(); b && b->width > 0) {
        p.fit = labelFit(*p.obj, p.box);  // a fixed width: only the label adapts
        continue;
      }
      float limit = kReferenceWidth * 0.5f - std::fabs(p.box.cx) - 4.0f;
      for (const Placed& q : out)
        if (&q != &p && std::fabs(q.box.cy - p.box.cy) < (p.box.hh + q.box.hh) * 0.8f && q.box.cx != p.box.cx)
          limit = std::min(limit, std::fabs(q.box.cx - p.box.cx) * 0.5f - 4.0f);
      if (limit > 20.0f && p.box.hw > limit) {
        p.fit = std::max(0.5f, limit / p.box.hw);
        p.box.hw = limit;
      }
    }
    // a row of buttons keeps one label size
    for (Placed& p : out)
      for (const Placed& q : out)
        if (std::fabs(q.box.cy - p.box.cy) < 1.0f && std::fabs(q.box.cx - p.box.cx) < 160.0f && q.fit < p.fit) {
          const Button* b = p.obj->getComponent<Button>();
          if (!b || b->width <= 0) p.box.hw = std::max(p.box.hw * q.fit / p.fit, p.box.hh);
          p.fit = q.fit;
        }
    return out;
  }

  UiBox buttonBox(const GameObject& o, float scale) {
    const Text* label = o.getComponent<Text>();
    const Button* button = o.getComponent<Button>();
    const Vec3 p = o.transform().position();
    const int fs = label ? label->fontSize : 28;
    float tw = 0, th = static_cast<float>(fs) * 1.2f;
    if (label && !label->text.empty()) {
      const int px = std::max(4, static_cast<int>(std::lround(fs * scale)));
      const auto [w, h] = measure(label->text, px, true);
      tw = w / scale;
      th = h / scale;
    }
    float hw = std::max(tw * 0.5f + fs * 0.45f, fs * 1.1f);
    if (button && button->width > 0) hw = button->width * 0.5f;
    const float hh = std::max(th * 0.5f + fs * 0.35f, fs * 0.85f);
    return {p.x, p.y, hw, hh};
  }

  /// How much a button's label must shrink to stay inside its box (a fixed width, a narrowed row).
  float labelFit(const GameObject& o, const UiBox& box) {
    const Text* label = o.getComponent<Text>();
    if (!label || label->text.empty()) return 1.0f;
    const float tw = static_cast<float>(measure(label->text, std::max(4, label->fontSize), true).first);
    const float room = box.hw * 2.0f - label->fontSize * 0.6f;
    return tw > room && room > 0 ? std::max(0.45f, room / tw) : 1.0f;
  }

  void drawButton(Canvas& c, const Viewport& vp, const Placed& placed, const Button& b, const Text* label) {
    const UiBox box = placed.box;
    const float cx = vp.x + vp.w * 0.5f + box.cx * vp.scale, cy = vp.y + vp.h * 0.5f - box.cy * vp.scale;
    const float hw = box.hw * vp.scale, hh = box.hh * vp.scale, rad = std::min(hh, 16.0f * vp.scale);
    if (b.interactable) {
      const Color face = b.color;
      const Color rim = mix(face, Color{0.75f, 0.82f, 1.0f, 1.0f}, 0.6f);
      c.fillRoundRect(cx - hw, cy - hh + 3 * vp.scale, cx + hw, cy + hh + 3 * vp.scale, rad, {0, 0, 0, 90});
      c.fillRoundRect(cx - hw, cy - hh, cx + hw, cy + hh, rad, toRgba(rim));
      c.fillRoundRect(cx - hw + 2 * vp.scale, cy - hh + 2 * vp.scale, cx + hw - 2 * vp.scale, cy + hh - 2 * vp.scale,
                      rad - 2 * vp.scale, toRgba(face));
      c.fillRoundRect(cx - hw + 2 * vp.scale, cy - hh + 2 * vp.scale, cx + hw - 2 * vp.scale, cy, rad - 2 * vp.scale,
                      {255, 255, 255, 22});
    } else {
      c.fillRoundRect(cx - hw, cy - hh, cx + hw, cy + hh, rad, {88, 88, 96, 255});
      c.fillRoundRect(cx - hw + 2 * vp.scale, cy - hh + 2 * vp.scale, cx + hw - 2 * vp.scale, cy + hh - 2 * vp.scale,
                      rad - 2 * vp.scale, {52, 52, 58, 255});
    }
    if (label) {
      Rgba col = toRgba(label->color);
      if (!b.interactable) col = {140, 140, 146, 255};
      const int px = std::max(4, static_cast<int>(std::lround(label->fontSize * vp.scale * placed.fit)));
      drawText(c, label->text, px, true, cx, cy, col);
    }
  }

  /// The frame of a text entry, reference units: its own width, whatever is typed into it.
  UiBox entryBox(const GameObject& o, const Text& t) {
    const Vec3 p = o.transform().position();
    const TextInput* in = o.getComponent<TextInput>();
    const int px = std::max(4, t.fontSize);
    const float h = static_cast<float>(measure("M", px, false).second);
    const float width = in && in->width > 0 ? in->width : 360.0f;
    return {p.x, p.y, std::min(width, kReferenceWidth - 20.0f) * 0.5f, h * 0.5f + 8.0f};
  }

  /// The Shape of an icon's template, made once per template (null: the template has none).
  /// The look of an icon's template, made once per template: its Shape, else its Trail.
  const IconLook* iconLook(const Icon& icon, World& world) {
    const Template* t = icon.look.ptr.get();
    if (!t) return nullptr;
    auto it = iconLooks.find(t);
    if (it != iconLooks.end()) return &it->second;
    IconLook look;
    struct Values : ValueContext {
      explicit Values(const Registry& r) : reg(r) {}
      bool hasObject(std::string_view) const override { return false; }
      bool objectHasComponent(std::string_view, const TypeInfo*) const override { return false; }
      GameObject* object(std::string_view) const override { return nullptr; }
      TemplatePtr loadTemplate(std::string_view, std::string& error) override {
        error = "not here";
        return nullptr;
      }
      const Registry& registry() const override { return reg; }
      const Registry& reg;
    } values(world.registry());
    const TypeInfo* shapeType = world.registry().find<Shape>();
    const TypeInfo* trailType = world.registry().find<Trail>();
    for (const ComponentDesc& cd : t->root.components) {
      if (cd.type == shapeType) {
        look.shape = std::make_unique<Shape>();
        for (const auto& [field, value] : cd.values) field->assign(*look.shape, value, values);
      } else if (cd.type == trailType) {
        look.trail = std::make_unique<Trail>();
        for (const auto& [field, value] : cd.values) field->assign(*look.trail, value, values);
      }
    }
    if (!look.shape && !look.trail)
      warn("icon " + t->file, "Icon: the template " + t->file + " has no Shape or Trail to show");
    return &(iconLooks[t] = std::move(look));
  }

  void drawIcon(Canvas& c, const Viewport& vp, GameObject& o, const Icon& icon, World& world) {
    const IconLook* look = iconLook(icon, world);
    if (!look) return;
    const Vec3 p = o.transform().position();
    const float cx = vp.x + vp.w * 0.5f + p.x * vp.scale, cy = vp.y + vp.h * 0.5f - p.y * vp.scale;
    if (!look->shape) {
      if (look->trail) drawTrailIcon(c, *look->trail, cx, cy, icon.size * vp.scale);
      return;
    }
    const float unit = look->shape->kind == ShapeKind::Box ? look->shape->size.y * 0.5f : look->shape->radius;
    if (unit <= 0) return;
    drawShape(c, o, *look->shape, cx, cy, icon.size * vp.scale / unit, world);
  }

  /// A trail as a picture: a short comet tail of its particles, from the upper right down to
  /// the lower left, old ones smaller and fading (the same every frame).
  void drawTrailIcon(Canvas& c, const Trail& t, float cx, float cy, float radius) {
    TrailState st;
    const int n = 14;
    for (int i = 0; i < n; ++i) {
      Particle q;
      q.age = t.lifetime * static_cast<float>(i) / n;
      const float k = static_cast<float>(i) / (n - 1);
      q.pos = {(0.55f - 1.25f * k) + (hashUnit(i, 5, 9) - 0.5f) * 0.25f,
               -(0.55f - 1.25f * k) + (hashUnit(i, 6, 9) - 0.5f) * 0.25f};
      q.hue = hashUnit(i, 7, 9);
      st.particles.push_back(q);
    }
    Trail shown = t;
    shown.size = 0.2f;
    const Viewport unit{static_cast<int>(cx) - 1, static_cast<int>(cy) - 1, 2, 2, 1.0f};
    drawTrail(c, st, shown, Vec2{}, unit, radius);
  }

  void drawLabel(Canvas& c, const Viewport& vp, const GameObject& o, const Text& t) {
    const Vec3 p = o.transform().position();
    const float cx = vp.x + vp.w * 0.5f + p.x * vp.scale, cy = vp.y + vp.h * 0.5f - p.y * vp.scale;
    const int px = std::max(4, static_cast<int>(std::lround(t.fontSize * vp.scale)));
    const bool bold = t.fontSize >= 40;
    const Rgba col = toRgba(t.color);
    const Rgba shadow{0, 0, 0, static_cast<uint8_t>(col.a * 0.55f)};
    if (o.getComponent<TextInput>()) {
      drawEntry(c, vp, o, t, px, cx, cy, col);
      return;
    }
    // a line too long for the screen breaks in two, then shrinks until it fits
    const float room = vp.w - 2.0f * std::fabs(p.x) * vp.scale - 20.0f * vp.scale;
    const Fit fit = fitLabel(t.text, px, bold, room);
    drawText(c, t.text, fit.px, bold, cx + 1.5f * vp.scale, cy + 1.5f * vp.scale, shadow, fit.wrap);
    drawText(c, t.text, fit.px, bold, cx, cy, col, fit.wrap);
  }

  /// A text entry: a frame of its own width; text longer than the frame scrolls so that its end
  /// (where the caret is) stays in view, and nothing is drawn outside the frame.
  void drawEntry(Canvas& c, const Viewport& vp, const GameObject& o, const Text& t, int px, float cx, float cy,
                 Rgba col) {
    const UiBox box = entryBox(o, t);
    const float hw = box.hw * vp.scale, hh = box.hh * vp.scale;
    const bool focused = focus == &o;
    c.fillRoundRect(cx - hw, cy - hh, cx + hw, cy + hh, 8 * vp.scale, focused ? Rgba{160, 190, 255, 255} : Rgba{90, 100, 140, 255});
    c.fillRoundRect(cx - hw + 2, cy - hh + 2, cx + hw - 2, cy + hh - 2, 7 * vp.scale, {16, 20, 40, 255});
    const float inner = hw - 10.0f * vp.scale;
    const auto [w, h] = measure(t.text.empty() ? std::string("M") : t.text, px, false);
    const float textW = t.text.empty() ? 0.0f : static_cast<float>(w);
    // centred while it fits; once longer, its end sits at the frame's right edge
    const float tx = textW <= 2 * inner - 6 * vp.scale ? cx : cx + inner - 6 * vp.scale - textW * 0.5f;
    const int x0 = c.clipX0(), y0 = c.clipY0(), x1 = c.clipX1(), y1 = c.clipY1();
    c.setClip(std::max(x0, static_cast<int>(cx - inner)), std::max(y0, static_cast<int>(cy - hh)),
              std::min(x1, static_cast<int>(cx + inner)), std::min(y1, static_cast<int>(cy + hh)));
    drawText(c, t.text, px, false, tx, cy, col);
    if (focused && (frameNo / 30) % 2 == 0) {
      const float x = std::min(tx + textW * 0.5f + 2 * vp.scale, cx + inner - 3 * vp.scale);
      c.fillRect(x, cy - h * 0.4f, x + 2 * vp.scale, cy + h * 0.4f, {230, 235, 255, 255});
    }
    c.setClip(x0, y0, x1, y1);
  }

  static bool isPanel(const GameObject& o) { return o.getComponent<Panel>() != nullptr; }

  /// The card of a panel (an object named "…Panel" holding UI): the box around what it shows,
  /// reference units. Nested panels share their outer card (false for them and empty panels).
  bool cardOf(const GameObject& panel, const std::vector<Placed>& placed, UiBox& card) {
    for (const GameObject* a = panel.parent(); a; a = a->parent())
      if (isPanel(*a)) return false;
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    bool any = false;
    std::vector<const GameObject*> stack(panel.children().begin(), panel.children().end());
    while (!stack.empty()) {
      const GameObject* o = stack.back();
      stack.pop_back();
      if (!o->activeSelf()) continue;
      stack.insert(stack.end(), o->children().begin(), o->children().end());
      UiBox b{};
      if (o->getComponent<Button>()) {
        auto it = std::find_if(placed.begin(), placed.end(), [&](const Placed& p) { return p.obj == o; });
        if (it == placed.end()) continue;
        b = it->box;
      } else if (const Text* t = o->getComponent<Text>(); t && o->getComponent<TextInput>()) {
        b = entryBox(*o, *t);  // an entry keeps its frame whatever is typed
      } else if (const Text* t = o->getComponent<Text>()) {
        if (t->text.empty()) continue;
        const auto [w, h] = measure(t->text, std::max(4, t->fontSize), t->fontSize >= 40);
        const Vec3 p = o->transform().position();
        b = {p.x, p.y, std::min(w * 0.5f, kReferenceWidth * 0.5f), h * 0.5f};
      } else {
        continue;
      }
      any = true;
      x0 = std::min(x0, b.cx - b.hw);
      x1 = std::max(x1, b.cx + b.hw);
      y0 = std::min(y0, b.cy - b.hh);
      y1 = std::max(y1, b.cy + b.hh);
    }
    if (!any) return false;
    const float pad = 22.0f;
    x0 = std::max(x0 - pad, -kReferenceWidth * 0.5f + 6);
    x1 = std::min(x1 + pad, kReferenceWidth * 0.5f - 6);
    y1 = std::min(y1, kReferenceHeight * 0.5f - 62.0f - pad) + pad;  // the top strip belongs to the wallet
    y0 -= pad;
    card = {(x0 + x1) * 0.5f, (y0 + y1) * 0.5f, (x1 - x0) * 0.5f, (y1 - y0) * 0.5f};
    return true;
  }

  /// The modal panel on top (the latest made that shows and holds something), or null: what
  /// lies below it is dimmed and cannot be pressed.
  const GameObject* overlay(const std::vector<GameObject*>& ui, const std::vector<Placed>& placed) {
    for (auto it = ui.rbegin(); it != ui.rend(); ++it) {
      const Panel* p = (*it)->getComponent<Panel>();
      UiBox card;
      if (p && p->modal && cardOf(**it, placed, card)) return *it;
    }
    return nullptr;
  }

  /// Every label, button, icon and the panels holding them, in creation order.
  std::vector<GameObject*> uiObjects(World& world) {
    const Registry& reg = world.registry();
    std::vector<GameObject*> ui;
    for (const TypeInfo* type : {reg.find<Text>(), reg.find<Button>(), reg.find<Icon>()})
      for (GameObject* o : world.objectsOfType(type)) {
        if (o->destroyed() || !o->activeInHierarchy()) continue;
        ui.push_back(o);
        for (GameObject* a = o->parent(); a; a = a->parent())
          if (isPanel(*a)) ui.push_back(a);
      }
    std::sort(ui.begin(), ui.end(), [](const GameObject* a, const GameObject* b) { return a->sequence() < b->sequence(); });
    ui.erase(std::unique(ui.begin(), ui.end()), ui.end());
    return ui;
  }

  static bool within(const GameObject* o, const GameObject* panel) {
    for (; o; o = o->parent())
      if (o == panel) return true;
    return false;
  }

  void drawPanel(Canvas& c, const Viewport& vp, const GameObject& panel, const std::vector<Placed>& placed,
                 bool modal) {
    UiBox card;
    if (!cardOf(panel, placed, card)) return;
    if (modal) c.fillRect(static_cast<float>(vp.x), static_cast<float>(vp.y), static_cast<float>(vp.x + vp.w),
                          static_cast<float>(vp.y + vp.h), {0, 0, 0, 150});
    const float sx0 = vp.x + vp.w * 0.5f + (card.cx - card.hw) * vp.scale;
    const float sx1 = vp.x + vp.w * 0.5f + (card.cx + card.hw) * vp.scale;
    const float sy0 = vp.y + vp.h * 0.5f - (card.cy + card.hh) * vp.scale;
    const float sy1 = vp.y + vp.h * 0.5f - (card.cy - card.hh) * vp.scale;
    const float r = 22 * vp.scale;
    c.fillRoundRect(sx0, sy0, sx1, sy1, r, {120, 150, 255, 70});
    c.fillRoundRect(sx0 + 2 * vp.scale, sy0 + 2 * vp.scale, sx1 - 2 * vp.scale, sy1 - 2 * vp.scale, r - 2 * vp.scale,
                    {10, 13, 32, static_cast<uint8_t>(modal ? 245 : 170)});
  }

  void drawBackdrop(Canvas& c, const Viewport& vp, const GameObject& o, const Backdrop& b) {
    const Vec3 p = o.transform().position();
    const float cx = vp.x + vp.w * 0.5f + p.x * vp.scale, cy = vp.y + vp.h * 0.5f - p.y * vp.scale;
    const float hw = b.size.x * 0.5f * vp.scale, hh = b.size.y * 0.5f * vp.scale;
    c.fillRoundRect(cx - hw, cy - hh, cx + hw, cy + hh, b.radius * vp.scale, toRgba(b.color));
  }

  /// The message on screen: a card along the bottom edge, over everything, in its tone's colour.
  void drawBanner(Canvas& c, const Viewport& vp, const BannerMessage& m) {
    const float room = 480.0f * vp.scale;
    const int px = std::max(4, static_cast<int>(std::lround(20.0f * vp.scale)));
    const Fit fit = fitLabel(m.text, px, true, room);
    const auto [w, h] = measure(m.text, fit.px, true, fit.wrap);
    const float hw = std::max(w * 0.5f + 18.0f * vp.scale, 120.0f * vp.scale), hh = h * 0.5f + 10.0f * vp.scale;
    const float cx = vp.x + vp.w * 0.5f, cy = vp.y + vp.h - 12.0f * vp.scale - hh;
    const Rgba edge = m.tone == Tone::Problem ? Rgba{255, 120, 90, 255}
                      : m.tone == Tone::Good ? Rgba{110, 220, 140, 255}
                                             : Rgba{150, 175, 255, 255};
    c.fillRoundRect(cx - hw, cy - hh + 3 * vp.scale, cx + hw, cy + hh + 3 * vp.scale, 14 * vp.scale, {0, 0, 0, 110});
    c.fillRoundRect(cx - hw, cy - hh, cx + hw, cy + hh, 14 * vp.scale, edge);
    c.fillRoundRect(cx - hw + 2 * vp.scale, cy - hh + 2 * vp.scale, cx + hw - 2 * vp.scale, cy + hh - 2 * vp.scale,
                    12 * vp.scale, {14, 17, 38, 250});
    drawText(c, m.text, fit.px, true, cx, cy, {245, 246, 255, 255}, fit.wrap);
  }

  /// A crossed-out speaker in the top left corner, under the wallet, while the sound is off.
  void drawMuted(Canvas& c, const Viewport& vp) {
    const float s = vp.scale, cx = vp.x + 22.0f * s, cy = vp.y + 78.0f * s;
    const Rgba ink{230, 235, 255, 230};
    c.fillRoundRect(cx - 16 * s, cy - 14 * s, cx + 16 * s, cy + 14 * s, 7 * s, {10, 13, 32, 190});
    c.fillRect(cx - 10 * s, cy - 4 * s, cx - 5 * s, cy + 4 * s, ink);
    for (float t = 0; t <= 1.0f; t += 0.08f) {  // the cone
      const float x = cx - 5 * s + t * 7 * s, half = (4 + t * 5) * s;
      c.fillRect(x, cy - half, x + 1.2f * s, cy + half, ink);
    }
    for (float t = -1.0f; t <= 1.0f; t += 0.1f) {  // the cross
      c.fillCircle(cx + 7 * s + t * 4 * s, cy + t * 4 * s, 1.3f * s, {255, 120, 100, 255});
      c.fillCircle(cx + 7 * s + t * 4 * s, cy - t * 4 * s, 1.3f * s, {255, 120, 100, 255});
    }
  }

  void drawPad(Canvas& c, const Viewport& vp, const UiBox& b, bool held, bool left) {
    const float cx = vp.x + vp.w * 0.5f + b.cx * vp.scale, cy = vp.y + vp.h * 0.5f - b.cy * vp.scale;
    const float hw = b.hw * vp.scale, hh = b.hh * vp.scale;
    c.fillRoundRect(cx - hw, cy - hh, cx + hw, cy + hh, 14 * vp.scale, held ? Rgba{150, 180, 255, 100} : Rgba{150, 170, 255, 40});
    // an arrow head pointing the way the pad steers
    const float s = hh * 0.5f, dir = left ? -1.0f : 1.0f;
    for (float t = 0; t <= 1.0f; t += 0.05f) {
      const float x = cx + dir * (s * 0.5f - t * s);
      c.fillCircle(x, cy - t * s, 2.2f * vp.scale, {230, 235, 255, 170});
      c.fillCircle(x, cy + t * s, 2.2f * vp.scale, {230, 235, 255, 170});
    }
  }
};

Renderer::Renderer(RendererOptions options) : impl_(std::make_unique<Impl>()) { impl_->options = std::move(options); }
Renderer::~Renderer() = default;

bool Renderer::fontsReady() { return impl_->ensureFonts(); }

Viewport Renderer::viewport(int tw, int th) {
  Viewport vp;
  if (tw <= 0 || th <= 0) return {0, 0, 0, 0, 0.0f};
  if (tw * 16 > th * 9) {  // wider than 9:16: bars left and right
    vp.h = th;
    vp.w = std::max(1, th * 9 / 16);
  } else {
    vp.w = tw;
    vp.h = std::max(1, tw * 16 / 9);
  }
  vp.x = (tw - vp.w) / 2;
  vp.y = (th - vp.h) / 2;
  vp.scale = vp.w / kReferenceWidth;
  return vp;
}

Vec2 Renderer::toReference(const Viewport& vp, float px, float py) {
  if (vp.scale <= 0) return {};
  return {(px - vp.x - vp.w * 0.5f) / vp.scale, -(py - vp.y - vp.h * 0.5f) / vp.scale};
}

Vec2 Renderer::worldToTarget(const World& world, const Viewport& vp, Vec2 point) {
  const Camera* cam = world.findObjectOfType<Camera>();
  const float size = cam && cam->size > 0 ? cam->size : 9.0f;
  const float ppu = vp.h / (2.0f * size);
  const Vec2 c = cam ? cam->gameObject().transform().position().xy() : Vec2{};
  return {vp.x + vp.w * 0.5f + (point.x - c.x) * ppu, vp.y + vp.h * 0.5f - (point.y - c.y) * ppu};
}

bool Renderer::hasPads(const World& world) {
  const GameObject* p = world.find("PauseButton");
  return p && !p->destroyed();
}
// a strip along the bottom edge, below the run screen's buttons, split in two halves
UiBox Renderer::leftPad() { return {-136.0f, -455.0f, 130.0f, 25.0f}; }
UiBox Renderer::rightPad() { return {136.0f, -455.0f, 130.0f, 25.0f}; }

void Renderer::setPadsHeld(bool left, bool right) {
  impl_->padLeft = left;
  impl_->padRight = right;
}
void Renderer::setFocus(const GameObject* focused) { impl_->focus = focused; }
void Renderer::setMuted(bool muted) { impl_->muted = muted; }

UiBox Renderer::buttonBox(const GameObject& button) { return impl_->buttonBox(button, 1.0f); }

GameObject* Renderer::textInputAt(World& world, Vec2 ref) {
  const std::vector<GameObject*>& objs = world.objectsOfType(world.registry().find<TextInput>());
  for (auto it = objs.rbegin(); it != objs.rend(); ++it) {
    GameObject* o = *it;
    const Text* t = o->getComponent<Text>();
    if (!o->destroyed() && o->activeInHierarchy() && t && impl_->entryBox(*o, *t).contains(ref)) return o;
  }
  return nullptr;
}

GameObject* Renderer::buttonAt(World& world, Vec2 ref) {
  const auto placed = impl_->layoutButtons(world);
  const GameObject* modal = impl_->overlay(impl_->uiObjects(world), placed);
  for (auto it = placed.rbegin(); it != placed.rend(); ++it)
    if (it->box.contains(ref) && (!modal || Impl::within(it->obj, modal)))
      return it->obj;
  return nullptr;
}

void Renderer::advance(World& world, float dt) {
  Impl& m = *impl_;
  ++m.advanced;
  // Only the objects that carry a trail: a long track must not cost this step anything.
  for (GameObject* o : world.objectsOfType(world.registry().find<Trail>())) {
    if (!o->activeInHierarchy() || o->sleeping()) continue;
    const Trail* t = o->getComponent<Trail>();
    if (!t) continue;
    TrailState& st = m.trails[o->sequence()];
    st.seen = m.advanced;
    m.updateTrail(st, *t, o->transform().position().xy(), m.velocityOf(*o), dt);
  }
  std::erase_if(m.trails, [&](const auto& kv) { return kv.second.seen != m.advanced; });
}

void Renderer::draw(World& world, Canvas& c, float dt) {
  Impl& m = *impl_;
  ++m.frameNo;
  if (dt > 0) ++m.advanced;  // drawing a moving picture ages the trails as it goes
  const Viewport vp = viewport(c.width(), c.height());
  c.resetClip();
  c.clear({0, 0, 0, 255});
  c.setClip(vp.x, vp.y, vp.x + vp.w, vp.y + vp.h);

  Camera* cam = world.findObjectOfType<Camera>();
  const float size = cam && cam->size > 0 ? cam->size : 9.0f;
  const float ppu = vp.h / (2.0f * size);
  Vec2 camPos{};
  if (cam) camPos = cam->gameObject().transform().position().xy();
  c.clear(toRgba(cam ? cam->background : Color{0.02f, 0.02f, 0.06f, 1}));
  m.starfield(c, vp, camPos.y, ppu, world.sceneName().find("Winter") != std::string::npos);

  // world shapes, by layer then creation order; trails under their layer
  struct Item {
    int layer;
    uint64_t seq;
    GameObject* obj;
    const Shape* shape;
    const Trail* trail;
  };
  // Only the looks near the camera are visited (the laid track grows all run long), and only
  // the objects that carry a trail or a label.
  const float halfW = vp.w * 0.5f / ppu + 2.0f, halfH = vp.h * 0.5f / ppu + 2.0f;
  const Registry& reg = world.registry();
  std::vector<Item> items;
  m.looks.sync(world);
  m.nearby.clear();
  m.looks.query(world, camPos.x - halfW, camPos.y - halfH, camPos.x + halfW, camPos.y + halfH, m.nearby);
  std::sort(m.nearby.begin(), m.nearby.end(),
            [](const GameObject* a, const GameObject* b) { return a->sequence() < b->sequence(); });
  for (GameObject* o : m.nearby) {
    if (!o->activeInHierarchy()) continue;
    const Vec2 p = o->transform().position().xy();
    for (const auto& comp : o->components())
      if (const auto* s = dynamic_cast<const Shape*>(comp.get())) {
        const float extent = std::max({s->radius * 2.5f, s->size.x, s->size.y}) * 0.5f;
        if (std::fabs(p.x - camPos.x) > halfW + extent || std::fabs(p.y - camPos.y) > halfH + extent) continue;
        items.push_back({s->layer, o->sequence(), o, s, nullptr});
      }
  }
  for (GameObject* o : world.objectsOfType(reg.find<Trail>())) {
    if (o->destroyed() || o->sleeping() || !o->activeInHierarchy()) continue;
    for (const auto& comp : o->components())
      if (const auto* t = dynamic_cast<const Trail*>(comp.get())) items.push_back({-100, o->sequence(), o, nullptr, t});
  }
  const std::vector<GameObject*> ui = m.uiObjects(world);
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    return a.layer != b.layer ? a.layer < b.layer : a.seq < b.seq;
  });
  for (const Item& it : items) {
    const Vec3 p = it.obj->transform().position();
    if (it.trail) {
      TrailState& st = m.trails[it.obj->sequence()];
      if (st.seen != m.advanced || st.particles.empty()) m.updateTrail(st, *it.trail, p.xy(), m.velocityOf(*it.obj), dt);
      st.seen = m.advanced;
      m.drawTrail(c, st, *it.trail, camPos, vp, ppu);
      continue;
    }
    const float sx = vp.x + vp.w * 0.5f + (p.x - camPos.x) * ppu;
    const float sy = vp.y + vp.h * 0.5f - (p.y - camPos.y) * ppu;
    m.drawShape(c, *it.obj, *it.shape, sx, sy, ppu, world);
  }
  std::erase_if(m.trails, [&](const auto& kv) { return kv.second.seen != m.advanced; });

  // the strips behind a run's counters and controls: the world passes under them
  for (GameObject* o : world.objectsOfType(reg.find<Backdrop>()))
    if (!o->destroyed() && o->activeInHierarchy()) m.drawBackdrop(c, vp, *o, *o->getComponent<Backdrop>());
  if (hasPads(world)) {
    m.drawPad(c, vp, leftPad(), m.padLeft, true);
    m.drawPad(c, vp, rightPad(), m.padRight, false);
  }
  const auto placed = m.layoutButtons(world);
  const GameObject* modal = m.overlay(ui, placed);
  std::size_t next = 0;  // both lists are in creation order
  for (GameObject* o : ui) {
    const Text* t = o->getComponent<Text>();
    if (const Button* b = o->getComponent<Button>()) {
      while (next < placed.size() && placed[next].obj != o) ++next;
      if (next < placed.size()) m.drawButton(c, vp, placed[next], *b, t);
    } else if (const Icon* icon = o->getComponent<Icon>()) {
      m.drawIcon(c, vp, *o, *icon, world);
    } else if (t) {
      m.drawLabel(c, vp, *o, *t);
    } else {
      m.drawPanel(c, vp, *o, placed, o == modal);
    }
  }
  if (m.muted) m.drawMuted(c, vp);
  if (const BannerMessage* said = world.message()) m.drawBanner(c, vp, *said);
  c.resetClip();
}

}  // namespace mv
