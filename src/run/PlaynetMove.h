// PlaynetMove.h — keeps a body flying along its own up direction at a constant speed.
#pragma once

#include "platform/Platform.h"

namespace mv {

class PlaynetMove final : public Component {
 public:
  float SpeedUP = 0.0f;  ///< speed along the object's up direction, units per second

  void start() override { rb.reset(gameObject().getComponent<Rigidbody2D>()); }
  void update() override {
    if (Rigidbody2D* body = rb.use()) body->setVelocity(up_.of(transform()) * SpeedUP);
  }

  static void describe(TypeBuilder<PlaynetMove>& t) {
    t.field("SpeedUP", &PlaynetMove::SpeedUP).state("rb", &PlaynetMove::rb);
  }

 private:
  Ref<Rigidbody2D> rb;
  UpCache up_;  // a planet flies straight: its direction is worked out once
};

}  // namespace mv
