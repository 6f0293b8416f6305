// Backdrop.h — a plain rounded rectangle in the UI, under every label and button: the strips
// that keep the counters and controls of a run readable while planets pass beneath them.
#pragma once

#include "platform/core/Registry.h"

namespace mv {

class Backdrop final : public Component {
 public:
  Vec2 size{540.0f, 60.0f};              ///< width and height, reference units, centred on the object
  Color color{0.02f, 0.03f, 0.09f, 0.72f};
  float radius = 0.0f;                   ///< corner radius, reference units

  static void describe(TypeBuilder<Backdrop>& t) {
    t.field("size", &Backdrop::size).field("color", &Backdrop::color).field("radius", &Backdrop::radius);
  }
};

}  // namespace mv
