// Canvas.h — an RGBA pixel buffer and the few filled primitives the renderer builds on.
// Pixels are 32-bit words holding R, G, B, A in memory order (little-endian), what PNG files
// and a streaming RGBA32 texture both take as they are.
#pragma once

#include <cstdint>  // Required for: uint32_t
#include <vector>   // Required for: std::vector

#include "platform/core/Math.h"

namespace mv {

struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 255;
};

Rgba toRgba(Color c);
uint32_t pack(Rgba c);
Rgba unpack(uint32_t p);

class Canvas {
 public:
  Canvas() = default;
  Canvas(int width, int height) { resize(width, height); }
  void resize(int width, int height);
  /// Changes with every resize: whoever keeps something of the pixels between frames (the
  /// renderer's bars) knows when it was lost.
  uint64_t generation() const { return generation_; }
  int width() const { return w_; }
  int height() const { return h_; }
  uint32_t* data() { return px_.data(); }
  const uint32_t* data() const { return px_.data(); }
  Rgba at(int x, int y) const { return unpack(px_[static_cast<std::size_t>(y) * w_ + x]); }

  /// Narrows drawing to a rectangle (the play area); everything outside stays untouched.
  void setClip(int x0, int y0, int x1, int y1);
  void resetClip() { setClip(0, 0, w_, h_); }

  void clear(Rgba c);
  /// Blends `c` with coverage `cover` (0..1) over the pixel, inside the clip.
  void blend(int x, int y, Rgba c, float cover) {
    if (x < cx0_ || y < cy0_ || x >= cx1_ || y >= cy1_) return;
    blendUnclipped(x, y, c, cover);
  }
  void blendUnclipped(int x, int y, Rgba c, float cover);
  /// Pixels x0..x1-1 of row y (already inside the clip) under `c` with coverage `cover`: the same
  /// result as blendUnclipped on each, at the cost of a fill where the colour is opaque.
  void blendSpan(int x0, int x1, int y, Rgba c, float cover);
  /// A coverage mask (one byte per pixel, `w` × `h`) in colour `c`, its top left at (x, y);
  /// clipped.
  void blendMask(const uint8_t* alpha, int w, int h, int x, int y, Rgba c);
  /// A picture of premultiplied RGBA pixels (`w` × `h`) with its top left at (x, y), over what is
  /// there; clipped.
  void blendPremultiplied(const uint32_t* px, int w, int h, int x, int y);
  void fillRect(float x0, float y0, float x1, float y1, Rgba c);
  /// An anti-aliased disc.
  void fillCircle(float cx, float cy, float r, Rgba c);
  /// An anti-aliased ring between radii r - width/2 and r + width/2.
  void strokeCircle(float cx, float cy, float r, float width, Rgba c);
  /// An anti-aliased rounded rectangle.
  void fillRoundRect(float x0, float y0, float x1, float y1, float radius, Rgba c);
  /// A soft disc fading from `c` at the centre to nothing at radius r.
  void fillGlow(float cx, float cy, float r, Rgba c);

  int clipX0() const { return cx0_; }
  int clipY0() const { return cy0_; }
  int clipX1() const { return cx1_; }
  int clipY1() const { return cy1_; }

 private:
  int w_ = 0, h_ = 0;
  int cx0_ = 0, cy0_ = 0, cx1_ = 0, cy1_ = 0;
  std::vector<uint32_t> px_;
  uint64_t generation_ = 0;
};

}  // namespace mv
