// Viewport.h — the play area and the reference canvas: where the 9:16 picture sits inside a
// target of any size, and the boxes of the UI in reference units (540×960, origin centre, y up).
#pragma once

#include "platform/core/Math.h"

namespace mv {

/// Where the 9:16 play area sits inside a target of any size (letterbox or pillarbox).
struct Viewport {
  int x = 0, y = 0, w = 540, h = 960;
  float scale = 1.0f;  ///< target pixels per reference-canvas unit
};

inline constexpr float kReferenceWidth = 540.0f;
inline constexpr float kReferenceHeight = 960.0f;

/// Half extents of a button in reference units and whether a point hits a touch pad.
struct UiBox {
  float cx = 0, cy = 0, hw = 0, hh = 0;  ///< centre and half size, reference units (y up)
  bool contains(Vec2 p) const { return p.x >= cx - hw && p.x <= cx + hw && p.y >= cy - hh && p.y <= cy + hh; }
};

}  // namespace mv
