// Canvas.cpp — the primitives, coverage-based so edges stay smooth at any window size.
#include "platform/render/Canvas.h"

#include <algorithm>  // Required for: std::clamp(), std::min(), std::max()
#include <atomic>     // Required for: std::atomic
#include <cmath>      // Required for: std::floor(), std::ceil(), std::sqrt()

#if defined(__SSE2__)
#include <emmintrin.h>  // Required for: the SSE2 intrinsics of blendSpan()
#endif

namespace mv {

namespace {
uint8_t channel(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

/// (colour * a + old * (255 - a)) / 255 for each channel of an opaque pixel: red and blue side
/// by side in one word, green alone, the division as (v + 1 + (v >> 8)) >> 8, which equals
/// v / 255 for every sum that can occur (at most 255 * 255). `rb` and `g` are the colour's
/// channels already times a.
inline uint32_t over(uint32_t o, uint32_t rb, uint32_t g, uint32_t ia) {
  uint32_t vrb = rb + (o & 0x00ff00ffu) * ia;
  vrb = ((vrb + 0x00010001u + ((vrb >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
  uint32_t vg = g + ((o >> 8) & 0xffu) * ia;
  vg = (vg + 1 + (vg >> 8)) >> 8;
  return vrb | vg << 8 | 0xff000000u;
}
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
  static std::atomic<uint64_t> made{0};  // unique across canvases: a new one never looks like an old one
  generation_ = ++made;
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
  const uint32_t ua = static_cast<uint32_t>(a);
  d = over(d, (static_cast<uint32_t>(c.r) | static_cast<uint32_t>(c.b) << 16) * ua, static_cast<uint32_t>(c.g) * ua,
           255 - ua);
}

void Canvas::blendSpan(int x0, int x1, int y, Rgba c, float cover) {
  if (x1 <= x0) return;
  const int a = static_cast<int>(cover * c.a + 0.5f);
  if (a <= 0) return;
  uint32_t* row = px_.data() + static_cast<std::size_t>(y) * w_;
  if (a >= 255) {
    std::fill(row + x0, row + x1, pack({c.r, c.g, c.b, 255}));
    return;
  }
  const uint32_t ua = static_cast<uint32_t>(a), ia = 255 - ua;
  int x = x0;
#if defined(__SSE2__)
  // four pixels at a time, each channel in 16 bits: the same arithmetic as over()
  const __m128i zero = _mm_setzero_si128();
  const __m128i col = _mm_setr_epi16(static_cast<short>(c.r * a), static_cast<short>(c.g * a),
                                     static_cast<short>(c.b * a), static_cast<short>(255 * a),
                                     static_cast<short>(c.r * a), static_cast<short>(c.g * a),
                                     static_cast<short>(c.b * a), static_cast<short>(255 * a));
  const __m128i inv = _mm_set1_epi16(static_cast<short>(ia));
  const __m128i one = _mm_set1_epi16(1);
  auto lanes = [&](__m128i v) {
    v = _mm_add_epi16(_mm_mullo_epi16(v, inv), col);
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(v, one), _mm_srli_epi16(v, 8)), 8);
  };
  for (; x + 4 <= x1; x += 4) {
    const __m128i o = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
    const __m128i lo = lanes(_mm_unpacklo_epi8(o, zero)), hi = lanes(_mm_unpackhi_epi8(o, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), _mm_packus_epi16(lo, hi));
  }
#endif
  const uint32_t rb = (static_cast<uint32_t>(c.r) | static_cast<uint32_t>(c.b) << 16) * ua;
  const uint32_t g = static_cast<uint32_t>(c.g) * ua;
  for (; x < x1; ++x) row[x] = over(row[x], rb, g, ia);
}

void Canvas::blendMask(const uint8_t* alpha, int w, int h, int x, int y, Rgba c) {
  const int mx0 = std::max(0, cx0_ - x), mx1 = std::min(w, cx1_ - x);
  const int my0 = std::max(0, cy0_ - y), my1 = std::min(h, cy1_ - y);
  if (mx0 >= mx1 || my0 >= my1) return;
  // per mask value: its alpha in this colour (the rounding of blendUnclipped with cover = v / 255)
  // and the colour's channels times it
  uint8_t lut[256];
  uint32_t lutRb[256], lutG[256];
  for (int v = 0; v < 256; ++v) {
    const int a = std::clamp(static_cast<int>(v / 255.0f * c.a + 0.5f), 0, 255);
    lut[v] = static_cast<uint8_t>(a);
    lutRb[v] = (static_cast<uint32_t>(c.r) | static_cast<uint32_t>(c.b) << 16) * static_cast<uint32_t>(a);
    lutG[v] = static_cast<uint32_t>(c.g) * static_cast<uint32_t>(a);
  }
  const uint32_t solid = pack({c.r, c.g, c.b, 255});
#if defined(__SSE2__)
  // four pixels at a time, each channel in 16 bits: colour * a + old * (255 - a), then the
  // division of over(); a = 0 leaves the pixel and a = 255 gives the solid colour, as below.
  // Labels are mostly empty mask: four empty values are skipped at once.
  const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1), full = _mm_set1_epi16(255);
  const __m128i col = _mm_setr_epi16(c.r, c.g, c.b, 255, c.r, c.g, c.b, 255);
  const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xff000000u));
  auto half = [&](__m128i o, uint32_t a0, uint32_t a1) {  // two pixels' channels in 16-bit lanes
    const __m128i a = _mm_setr_epi16(static_cast<short>(a0), static_cast<short>(a0), static_cast<short>(a0),
                                     static_cast<short>(a0), static_cast<short>(a1), static_cast<short>(a1),
                                     static_cast<short>(a1), static_cast<short>(a1));
    const __m128i v = _mm_add_epi16(_mm_mullo_epi16(col, a), _mm_mullo_epi16(o, _mm_sub_epi16(full, a)));
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(v, one), _mm_srli_epi16(v, 8)), 8);
  };
#endif
  for (int my = my0; my < my1; ++my) {
    const uint8_t* src = alpha + static_cast<std::size_t>(my) * w;
    uint32_t* row = px_.data() + static_cast<std::size_t>(y + my) * w_ + x;
    int mx = mx0;
#if defined(__SSE2__)
    for (; mx + 4 <= mx1; mx += 4) {
      if ((src[mx] | src[mx + 1] | src[mx + 2] | src[mx + 3]) == 0) continue;
      const __m128i o = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + mx));
      const __m128i lo = half(_mm_unpacklo_epi8(o, zero), lut[src[mx]], lut[src[mx + 1]]);
      const __m128i hi = half(_mm_unpackhi_epi8(o, zero), lut[src[mx + 2]], lut[src[mx + 3]]);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(row + mx), _mm_or_si128(_mm_packus_epi16(lo, hi), opaque));
    }
#endif
    for (; mx < mx1; ++mx) {
      const uint8_t v = src[mx];
      const uint32_t a = lut[v];
      if (a == 0) continue;
      row[mx] = a >= 255 ? solid : over(row[mx], lutRb[v], lutG[v], 255 - a);
    }
  }
}

void Canvas::blendPremultiplied(const uint32_t* src, int w, int h, int x, int y) {
  const int sx0 = std::max(0, cx0_ - x), sx1 = std::min(w, cx1_ - x);
  const int sy0 = std::max(0, cy0_ - y), sy1 = std::min(h, cy1_ - y);
  for (int sy = sy0; sy < sy1; ++sy) {
    const uint32_t* in = src + static_cast<std::size_t>(sy) * w;
    uint32_t* row = px_.data() + static_cast<std::size_t>(y + sy) * w_ + x;
    for (int sx = sx0; sx < sx1; ++sx) {
      const uint32_t s = in[sx];
      const uint32_t a = s >> 24;
      if (a == 0) continue;
      if (a == 255) {
        row[sx] = s;
        continue;
      }
      const uint32_t o = row[sx], ia = 255 - a;
      // (v * ia + 127) / 255 without a division: exact for 0..65025
      auto part = [ia](uint32_t v) {
        const uint32_t t = v * ia + 128;
        return (t + (t >> 8)) >> 8;
      };
      row[sx] = ((s & 0xff) + part(o & 0xff)) | (((s >> 8 & 0xff) + part(o >> 8 & 0xff)) << 8) |
                (((s >> 16 & 0xff) + part(o >> 16 & 0xff)) << 16) | 0xff000000u;
    }
  }
}

void Canvas::fillRect(float x0, float y0, float x1, float y1, Rgba c) {
  const int ix0 = std::max(cx0_, static_cast<int>(std::floor(x0)));
  const int iy0 = std::max(cy0_, static_cast<int>(std::floor(y0)));
  const int ix1 = std::min(cx1_, static_cast<int>(std::ceil(x1)));
  const int iy1 = std::min(cy1_, static_cast<int>(std::ceil(y1)));
  if (ix1 <= ix0) return;
  for (int y = iy0; y < iy1; ++y) {
    const float cy = std::clamp(std::min(y + 1.0f, y1) - std::max(static_cast<float>(y), y0), 0.0f, 1.0f);
    // the two end pixels may be partly covered; the ones between are covered by cy alone
    const float first = std::clamp(std::min(ix0 + 1.0f, x1) - std::max(static_cast<float>(ix0), x0), 0.0f, 1.0f);
    blendUnclipped(ix0, y, c, first * cy);
    if (ix1 - 1 > ix0) {
      blendSpan(ix0 + 1, ix1 - 1, y, c, cy);
      const int last = ix1 - 1;
      const float lc = std::clamp(std::min(last + 1.0f, x1) - std::max(static_cast<float>(last), x0), 0.0f, 1.0f);
      blendUnclipped(last, y, c, lc * cy);
    }
  }
}

void Canvas::fillCircle(float cx, float cy, float r, Rgba c) {
  if (r <= 0.0f) return;
  const int x0 = std::max(cx0_, static_cast<int>(std::floor(cx - r - 1)));
  const int x1 = std::min(cx1_, static_cast<int>(std::ceil(cx + r + 1)));
  const int y0 = std::max(cy0_, static_cast<int>(std::floor(cy - r - 1)));
  const int y1 = std::min(cy1_, static_cast<int>(std::ceil(cy + r + 1)));
  const float solid = r - 0.5f;  // within this distance a pixel is fully covered
  for (int y = y0; y < y1; ++y) {
    const float dy = y + 0.5f - cy;
    // the pixels whose centres lie well inside are covered fully: one span, edges one by one
    int in0 = x1, in1 = x1;
    if (solid > 0 && dy * dy < solid * solid) {
      const float half = std::sqrt(solid * solid - dy * dy) - 0.01f;
      in0 = std::clamp(static_cast<int>(std::ceil(cx - half - 0.5f)), x0, x1);
      in1 = std::clamp(static_cast<int>(std::floor(cx + half - 0.5f)) + 1, in0, x1);
    }
    auto edge = [&](int x) {
      const float dx = x + 0.5f - cx;
      const float d = std::sqrt(dx * dx + dy * dy);
      const float cover = std::clamp(r - d + 0.5f, 0.0f, 1.0f);
      if (cover > 0.0f) blendUnclipped(x, y, c, cover);
    };
    for (int x = x0; x < in0; ++x) edge(x);
    blendSpan(in0, in1, y, c, 1.0f);
    for (int x = in1; x < x1; ++x) edge(x);
  }
}

void Canvas::strokeCircle(float cx, float cy, float r, float width, Rgba c) {
  const float outer = r + width * 0.5f, inner = std::max(0.0f, r - width * 0.5f);
  const int x0 = std::max(cx0_, static_cast<int>(std::floor(cx - outer - 1)));
  const int x1 = std::min(cx1_, static_cast<int>(std::ceil(cx + outer + 1)));
  const int y0 = std::max(cy0_, static_cast<int>(std::floor(cy - outer - 1)));
  const int y1 = std::min(cy1_, static_cast<int>(std::ceil(cy + outer + 1)));
  // Only the band is visited: per row, the pixels whose centres can lie within half a pixel of
  // it (outside the outer edge and well inside the inner one nothing is covered).
  const float reach = outer + 0.5f, hole = inner - 0.5f;
  for (int y = y0; y < y1; ++y) {
    const float dy = y + 0.5f - cy;
    if (dy * dy >= reach * reach) continue;
    const float half = std::sqrt(reach * reach - dy * dy) + 0.01f;
    const int from = std::max(x0, static_cast<int>(std::floor(cx - half - 0.5f)));
    const int to = std::min(x1, static_cast<int>(std::ceil(cx + half - 0.5f)) + 1);
    int skip0 = to, skip1 = to;  // [skip0, skip1): inside the hole
    if (hole > 0.0f && dy * dy < hole * hole) {
      const float in = std::sqrt(hole * hole - dy * dy) - 0.01f;
      skip0 = std::clamp(static_cast<int>(std::ceil(cx - in - 0.5f)), from, to);
      skip1 = std::clamp(static_cast<int>(std::floor(cx + in - 0.5f)) + 1, skip0, to);
    }
    auto pixel = [&](int x) {
      const float dx = x + 0.5f - cx;
      const float d = std::sqrt(dx * dx + dy * dy);
      const float cover = std::clamp(outer - d + 0.5f, 0.0f, 1.0f) * std::clamp(d - inner + 0.5f, 0.0f, 1.0f);
      if (cover > 0.0f) blendUnclipped(x, y, c, cover);
    };
    for (int x = from; x < skip0; ++x) pixel(x);
    for (int x = skip1; x < to; ++x) pixel(x);
  }
}

void Canvas::fillRoundRect(float x0, float y0, float x1, float y1, float radius, Rgba c) {
  radius = std::clamp(radius, 0.0f, std::min(x1 - x0, y1 - y0) * 0.5f);
  const int ix0 = std::max(cx0_, static_cast<int>(std::floor(x0)));
  const int iy0 = std::max(cy0_, static_cast<int>(std::floor(y0)));
  const int ix1 = std::min(cx1_, static_cast<int>(std::ceil(x1)));
  const int iy1 = std::min(cy1_, static_cast<int>(std::ceil(y1)));
  const float ax = x0 + radius, bx = x1 - radius, ay = y0 + radius, by = y1 - radius;
  // Between the corners' columns a row's pixels all have the same coverage: a pixel there whose
  // centre lies in [ax, bx] and that the straight edges cover fully.
  const int mid0 = std::clamp(std::max(static_cast<int>(std::ceil(ax - 0.5f)), static_cast<int>(std::ceil(x0))), ix0, ix1);
  const int mid1 =
      std::clamp(std::min(static_cast<int>(std::floor(bx - 0.5f)) + 1, static_cast<int>(std::floor(x1)) - 0), mid0, ix1);
  const float solid = radius - 0.5f;  // a pixel centre this near the straight part is covered fully
  for (int y = iy0; y < iy1; ++y) {
    const float py = y + 0.5f;
    const float qy = py < ay ? ay - py : (py > by ? py - by : 0.0f);
    const float ycover = std::clamp(std::min(y + 1.0f, y1) - std::max(static_cast<float>(y), y0), 0.0f, 1.0f);
    int s0 = mid0, s1 = mid1;
    float scover = std::clamp(radius - qy + 0.5f, 0.0f, 1.0f) * ycover;
    if (solid > 0 && qy < solid) {
      // in the corners' columns too, as far as the arc leaves the pixels whole
      const float reachX = std::sqrt(solid * solid - qy * qy) - 0.01f;
      s0 = std::clamp(std::max(static_cast<int>(std::ceil(ax - reachX - 0.5f)), static_cast<int>(std::ceil(x0))), ix0, mid0);
      s1 = std::clamp(std::min(static_cast<int>(std::floor(bx + reachX - 0.5f)) + 1, static_cast<int>(std::floor(x1))),
                      mid1, ix1);
      scover = ycover;
    }
    auto pixel = [&](int x) {
      const float px = x + 0.5f;
      const float qx = px < ax ? ax - px : (px > bx ? px - bx : 0.0f);
      const float d = std::sqrt(qx * qx + qy * qy);
      float cover = std::clamp(radius - d + 0.5f, 0.0f, 1.0f);
      // straight edges: partial pixel coverage
      cover *= std::clamp(std::min(x + 1.0f, x1) - std::max(static_cast<float>(x), x0), 0.0f, 1.0f);
      cover *= ycover;
      if (cover > 0.0f) blendUnclipped(x, y, c, cover);
    };
    for (int x = ix0; x < s0; ++x) pixel(x);
    blendSpan(s0, s1, y, c, scover);
    for (int x = s1; x < ix1; ++x) pixel(x);
  }
}

void Canvas::fillGlow(float cx, float cy, float r, Rgba c) {
  if (r <= 0.0f) return;
  const int x0 = std::max(cx0_, static_cast<int>(std::floor(cx - r)));
  const int x1 = std::min(cx1_, static_cast<int>(std::ceil(cx + r)));
  const int y0 = std::max(cy0_, static_cast<int>(std::floor(cy - r)));
  const int y1 = std::min(cy1_, static_cast<int>(std::ceil(cy + r)));
  const float inv = 1.0f / (r * r);
  const uint32_t solid = pack({c.r, c.g, c.b, 255});
  const uint32_t rb = static_cast<uint32_t>(c.r) | static_cast<uint32_t>(c.b) << 16, g = c.g;
  for (int y = y0; y < y1; ++y) {
    const float dy = y + 0.5f - cy;
    if (dy * dy >= r * r) continue;
    // only the row's pixels inside the disc: outside it the glow is nothing
    const float half = std::sqrt(r * r - dy * dy) + 0.01f;
    const int from = std::max(x0, static_cast<int>(std::floor(cx - half - 0.5f)));
    const int to = std::min(x1, static_cast<int>(std::ceil(cx + half - 0.5f)) + 1);
    // blendUnclipped() written out: a glow covers many pixels, each with its own coverage
    uint32_t* row = px_.data() + static_cast<std::size_t>(y) * w_;
    int x = from;
#if defined(__SSE2__)
    // four pixels at a time, each with its own alpha, in the same arithmetic as over() (an
    // alpha of 0 leaves a pixel as it was, one of 255 makes it the colour, as below)
    const __m128 dy2 = _mm_set1_ps(dy * dy), invs = _mm_set1_ps(inv), ones = _mm_set1_ps(1.0f);
    const __m128 halves = _mm_set1_ps(0.5f), cxs = _mm_set1_ps(cx), alphas = _mm_set1_ps(static_cast<float>(c.a));
    const __m128i steps = _mm_setr_epi32(0, 1, 2, 3), zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(255), oneLane = _mm_set1_epi16(1);
    const __m128i colour = _mm_setr_epi16(c.r, c.g, c.b, 255, c.r, c.g, c.b, 255);
    auto lanes = [&](__m128i o, __m128i a) {
      const __m128i v = _mm_add_epi16(_mm_mullo_epi16(o, _mm_sub_epi16(full, a)), _mm_mullo_epi16(colour, a));
      return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(v, oneLane), _mm_srli_epi16(v, 8)), 8);
    };
    for (; x + 4 <= to; x += 4) {
      const __m128 px = _mm_cvtepi32_ps(_mm_add_epi32(_mm_set1_epi32(x), steps));
      const __m128 dx = _mm_sub_ps(_mm_add_ps(px, halves), cxs);
      const __m128 t = _mm_max_ps(_mm_sub_ps(ones, _mm_mul_ps(_mm_add_ps(_mm_mul_ps(dx, dx), dy2), invs)), _mm_setzero_ps());
      const __m128i a = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(_mm_mul_ps(t, t), alphas), halves));
      const __m128i a16 = _mm_packs_epi32(a, a);            // a0 a1 a2 a3 a0 a1 a2 a3
      const __m128i pairs = _mm_unpacklo_epi16(a16, a16);   // a0 a0 a1 a1 a2 a2 a3 a3
      const __m128i lo = _mm_unpacklo_epi32(pairs, pairs);  // a0 ×4, a1 ×4
      const __m128i hi = _mm_unpackhi_epi32(pairs, pairs);  // a2 ×4, a3 ×4
      const __m128i o = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
      const __m128i out = _mm_packus_epi16(lanes(_mm_unpacklo_epi8(o, zero), lo), lanes(_mm_unpackhi_epi8(o, zero), hi));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), _mm_or_si128(out, _mm_set1_epi32(static_cast<int>(0xff000000u))));
    }
#endif
    for (; x < to; ++x) {
      const float dx = x + 0.5f - cx;
      const float t = 1.0f - (dx * dx + dy * dy) * inv;
      if (t <= 0.0f) continue;
      const int a = static_cast<int>(t * t * c.a + 0.5f);
      if (a <= 0) continue;
      if (a >= 255) {
        row[x] = solid;
        continue;
      }
      const uint32_t ua = static_cast<uint32_t>(a);
      row[x] = over(row[x], rb * ua, g * ua, 255 - ua);
    }
  }
}

}  // namespace mv
