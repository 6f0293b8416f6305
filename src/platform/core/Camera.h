// Camera.h — the scene's camera: what the window draws through, and the point around which
// physics stays awake.
#pragma once

#include "platform/core/Registry.h"

namespace mv {

class Camera final : public Component {
 public:
  float size = 10.0f;                     ///< half the visible height, world units (orthographic)
  Color background{0.02f, 0.02f, 0.06f};  ///< clear colour

  static void describe(TypeBuilder<Camera>& t) {
    t.field("size", &Camera::size).field("background", &Camera::background);
  }
};

}  // namespace mv
