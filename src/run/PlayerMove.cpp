// PlayerMove.cpp — the flight half of the player component.
//
// Which velocity moves the planet: the physics steps of a frame run before its updates, and
// bodies integrate right after each step. So the velocity the integration sees is always the one
// left by the physics step (sideways from the touch axis, forward from SpeedUp); the per-frame
// write in update() is replaced by the next step before it is ever integrated. Keyboard steering
// does not go through the velocity at all: it shifts the object directly.
#include "run/PlayerMove.h"

namespace mv {

void PlayerMove::start() {
  rb.reset(gameObject().getComponent<Rigidbody2D>());
  invokeRepeating("ChangeSpeed", 15.0f, 1.0f);
}

void PlayerMove::fixedUpdate() {
  const float step = world().time().fixedDeltaTime();
  const float hk = world().input().axis(Axis::Keyboard);
  Rigidbody2D* body = rb.use();
  const Vec2 up = transform().up();
  if (body) body->setVelocity(up * SpeedUp);
  transform().translateSelf({hk * speed * step, 0.0f, 0.0f});
  horizontal = world().input().axis(Axis::Touch);
  if (body) body->setVelocity({horizontal * speed, body->velocity().y});
  // The U key turns a 3D body where the planet has one; this engine's planets are 2D only,
  // so the key does nothing.
}

void PlayerMove::update() {
  log(formatFloat(SpeedUp));
  dirX = world().input().axis(Axis::Touch) * moveSpeed;
  if (Rigidbody2D* body = rb.use()) body->setVelocity({dirX, 0.0f});
}

void PlayerMove::ChangeSpeed() {
  if (Trigger1Aktiv) {
    SpeedUp = 0.0f;
  } else {
    SpeedUp = SpeedUp + 0.025f;
  }
}

void PlayerMove::onTriggerEnter(GameObject& other) {
  const std::string& tag = other.tag();
  if (tag == "Trigger1" || tag == "Bosskey") Trigger1Aktiv = true;
}

void PlayerMove::describe(TypeBuilder<PlayerMove>& t) {
  t.field("SpeedUp", &PlayerMove::SpeedUp)
      .field("speed", &PlayerMove::speed)
      .state("horizontal", &PlayerMove::horizontal)
      .state("dirX", &PlayerMove::dirX)
      .state("moveSpeed", &PlayerMove::moveSpeed)
      .field("Trigger1Aktiv", &PlayerMove::Trigger1Aktiv)
      .state("rb", &PlayerMove::rb)
      .op("ChangeSpeed", &PlayerMove::ChangeSpeed);
}

}  // namespace mv
