// CueLook.cpp
#include "platform/render/CueLook.h"

#include <algorithm>  // Required for: std::max()

#include "platform/core/GameObject.h"
#include "platform/render/Shape.h"

namespace mv {

Cue cueLooking(CueKind kind, const GameObject& o) {
  Cue c(kind);
  c.at(o);
  const Shape* s = o.getComponent<Shape>();
  for (std::size_t i = 0; !s && i < o.children().size(); ++i) s = o.children()[i]->getComponent<Shape>();
  if (!s) return c;
  c.coloured(s->fill, s->accent);
  // A box counts by half its longer side, so 2 by 6 gives 3; the other kinds use their radius,
  // which keeps burst sizes comparable between shapes.
  c.sized(s->kind == ShapeKind::Box ? std::max(s->size.x, s->size.y) * 0.5f : s->radius);
  return c;
}

}  // namespace mv
