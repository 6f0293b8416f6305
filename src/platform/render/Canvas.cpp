// Canvas.cpp — the primitives, coverage-based so edges stay smooth at any window size.
#include "platform/render/Canvas.h"

#include <algorithm>  // Required for: std::clamp(), std::min(), std::max()
#include <cmath>      // Required for: std::floor(), std::ceil(), std::sqrt()

namespace mv {

namespace {
uint8_t channel(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
}  // namespace

Rgba toRgba(Color c) { return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)}; }

uint32_t pack(Rgba c) {
  return static_cast<uint32_t>(c.r) | (static_cast<uint32_t>(c.g) << 8) | (static_cast<uint32_t>(c.b) << 16) |
         (static_cast<uint32_t>(c.a) << 24);
}

Rgba unpack(uint32_t p) {
  return {static_cast<uint8_t>(p & 0xff), static_cast<uint8_t>((p >> 8) & 0xff), static_cast<uint8_t>((p >> 16) & 0xff),
          static_cast<uint8_t>(p >> 24)};
}

void Canvas::resize(int width, int height) {
  w_ = std::max(0, width);
  h_ = std::max(0, height);
  px_.assign(static_cast<std::size_t>(w_) * h_, pack({0, 0, 0, 255}));
  resetClip();
}

void Canvas::setClip(int x0, int y0, int x1, int y1) {
  cx0_ = std::clamp(x0, 0, w_);
  cy0_ = std::clamp(y0, 0, h_);
  cx1_ = std::clamp(x1, cx0_, w_);
  cy1_ = std::clamp(y1, cy0_, h_);
}

void Canvas::clear(Rgba c) {
  const uint32_t p = pack(c);
  for (int y = cy0_; y < cy1_; ++y) std::fill(px_.begin() + y * w_ + cx0_, px_.begin() + y * w_ + cx1_, p);
}

void Canvas::blendUnclipped(int x, int y, Rgba c, float cover) {
  const int a = static_cast<int>(cover * c.a + 0.5f);
  if (a <= 0) return;
  uint32_t& d = px_[static_cast<std::size_t>(y) * w_ + x];
  if (a >= 255) {
    d = pack({c.r, c.g, c.b, 255});
    return;
  }
  const Rgba o = unpack(d);
  const int ia = 255 - a;
  d = pack({static_cast<uint8_t>((c.r * a + o.r * ia) / 255), static_cast<uint8_t>((c.g * a + o.g * ia) / 255),
            static_cast<uint8_t>((c.b * a + o.b * ia) / 255), 255});
}

void Canvas::fillRect(float x0, float y0, float x1, float y1, Rgba c) {
  const int ix0 = std::max(cx0_, static_cast<int>(std::floor(x0)));
  const int iy0 = std::max(cy0_, static_cast<int>(std::floor(y0)));
  const int ix1 = std::min(cx1_, static_cast<int>(std::ceil(x1)));
  const int iy1 = std::min(cy1_, static_cast<int>(std::ceil(y1)));
  for (int y = iy0; y < iy1; ++y) {
    const float cy = std::clamp(std::min(y + 1.0f, y1) - std::max(static_cast<float>(y), y0), 0.0f, 1.0f);
    for (int x = ix0; x < ix1; ++x) {
      const float cx = std::clamp(std::min(x + 1.0f, x1) - std::max(static_cast<float>(x), x0), 0.0f, 1.0f);
      blendUnclipped(x, y, c, cx * cy);
    }
  }
}

void Canvas::fillCircle(float cx, float cy, float r, Rgba c) {
  if (r <= 0.0f) return;
  const int x0 = std::max(cx0_, static_cast<int>(std::floor(cx - r - 1)));
  const int x1 = std::min(cx1_, static_cast<int>(std::ceil(cx + r + 1)));
  const int y0 = std::max(cy0_, static_cast<int>(std::floor(cy - r - 1)));
  const int y1 = std::min(cy1_, static_cast<int>(std::ceil(cy + r + 1)));
  for (int y = y0; y < y1; ++y) {
    const float dy = y + 0.5f - cy;
    for (int x = x0; x < x1; ++x) {
      const float dx = x + 0.5f - cx;
      const float d = std::sqrt(dx * dx + dy * dy);
      const float cover = std::clamp(r - d + 0.5f, 0.0f, 1.0f);
      if (cover > 0.0f) blendUnclipped(x, y, c, cover);
    }
  }
}

void Canvas::strokeCircle(float cx, float cy, float r, float width, Rgba c) {
  const float outer = r + width * 0.5f, inner = std::max(0.0f, r - width * 0.5f);
  const int x0 = std::max(cx0_, static_cast<int>(std::floor(cx - outer - 1)));
  const int x1 = std::min(cx1_, static_cast<int>(std::ceil(cx + outer + 1)));
  const int y0 = std::max(cy0_, static_cast<int>(std::floor(cy - outer - 1)));
  const int y1 = std::min(cy1_, static_cast<int>(std::ceil(cy + outer + 1)));
  for (int y = y0; y < y1; ++y) {
    const float dy = y + 0.5f - cy;
    for (int x = x0; x < x1; ++x) {
      const float dx = x + 0.5f - cx;
      const float d = std::sqrt(dx * dx + dy * dy);
      const float cover = std::clamp(outer - d + 0.5f, 0.0f, 1.0f) * std::clamp(d - inner + 0.5f, 0.0f, 1.0f);
      if (cover > 0.0f) blendUnclipped(x, y, c, cover);
    }
  }
}

void Canvas::fillRoundRect(float x0, float y0, float x1, float y1, float radius, Rgba c) {
  radius = std::clamp(radius, 0.0f, std::min(x1 - x0, y1 - y0) * 0.5f);
  const int ix0 = std::max(cx0_, static_cast<int>(std::floor(x0)));
  const int iy0 = std::max(cy0_, static_cast<int>(std::floor(y0)));
  const int ix1 = std::min(cx1_, static_cast<int>(std::ceil(x1)));
  const int iy1 = std::min(cy1_, static_cast<int>(std::ceil(y1)));
  const float ax = x0 + radius, bx = x1 - radius, ay = y0 + radius, by = y1 - radius;
  for (int y = iy0; y < iy1; ++y) {
    const float py = y + 0.5f;
    const float qy = py < ay ? ay - py : (py > by ? py - by : 0.0f);
    for (int x = ix0; x < ix1; ++x) {
      const float px = x + 0.5f;
      const float qx = px < ax ? ax - px : (px > bx ? px - bx : 0.0f);
      const float d = std::sqrt(qx * qx + qy * qy);
      float cover = std::clamp(radius - d + 0.5f, 0.0f, 1.0f);
      // straight edges: partial pixel coverage
      cover *= std::clamp(std::min(x + 1.0f, x1) - std::max(static_cast<float>(x), x0), 0.0f, 1.0f);
      cover *= std::clamp(std::min(y + 1.0f, y1) - std::max(static_cast<float>(y), y0), 0.0f, 1.0f);
      if (cover > 0.0f) blendUnclipped(x, y, c, cover);
    }
  }
}

void Canvas::fillGlow(float cx, float cy, float r, Rgba c) {
  if (r <= 0.0f) return;
  const int x0 = std::max(cx0_, static_cast<int>(std::floor(cx - r)));
  const int x1 = std::min(cx1_, static_cast<int>(std::ceil(cx + r)));
  const int y0 = std::max(cy0_, static_cast<int>(std::floor(cy - r)));
  const int y1 = std::min(cy1_, static_cast<int>(std::ceil(cy + r)));
  const float inv = 1.0f / (r * r);
  for (int y = y0; y < y1; ++y) {
    const float dy = y + 0.5f - cy;
    for (int x = x0; x < x1; ++x) {
      const float dx = x + 0.5f - cx;
      const float t = 1.0f - (dx * dx + dy * dy) * inv;
      if (t > 0.0f) blendUnclipped(x, y, c, t * t);
    }
  }
}

}  // namespace mv
