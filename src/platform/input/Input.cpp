// Input.cpp — key names and the per-frame sample.
#include "platform/input/Input.h"

#include <array>    // Required for: std::array
#include <cmath>    // Required for: std::isnan()

namespace mv {

namespace {
// Maps keys to names and back, and holds fed input until sample() makes it current. Names are
// indexed by Key's value, so both lists must keep the same order.
constexpr std::array<std::string_view, static_cast<std::size_t>(Key::Count)> kNames = {
    "Space", "U", "Escape", "Left", "Right", "A", "D", "M", "F11", "Return", "Backspace", "P"};
}

std::optional<Key> keyFromName(std::string_view name) {
  for (std::size_t i = 0; i < kNames.size(); ++i)
    if (kNames[i] == name) return static_cast<Key>(i);
  return std::nullopt;
}

std::string_view keyName(Key k) { return kNames[static_cast<std::size_t>(k)]; }

void Input::holdAxis(Axis a, float v) {
  // NaN fails both comparisons below and would slip through the clamp.
  if (std::isnan(v)) v = 0.0f;
  v = v < -1.0f ? -1.0f : (v > 1.0f ? 1.0f : v);
  (a == Axis::Keyboard ? heldKeyboard_ : heldTouch_) = v;
}

// Presses are cleared once taken, so each lasts one frame; held axis values persist until
// holdAxis() changes them.
void Input::sample() {
  down_ = queued_;
  queued_.reset();
  keyboard_ = heldKeyboard_;
  touch_ = heldTouch_;
}

}  // namespace mv
