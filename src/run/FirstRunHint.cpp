// FirstRunHint.cpp — showing the first flight's hint until the first steering input.
#include "run/FirstRunHint.h"

namespace mv {

void FirstRunHint::start() {
  // read once: a player who has steered before sees nothing, and the card costs no more frames
  if (world().store().read(SaveKey, 0) == 1) gameObject().setActive(false);
}

void FirstRunHint::update() {
  // the keys, a pad or the stick: whatever steers moves one of the two axes
  const Input& in = world().input();
  if (in.axis(Axis::Keyboard) == 0.0f && in.axis(Axis::Touch) == 0.0f) return;
  world().store().write(SaveKey, 1);
  gameObject().setActive(false);
}

void FirstRunHint::describe(TypeBuilder<FirstRunHint>& t) { t.field("SaveKey", &FirstRunHint::SaveKey); }

}  // namespace mv
