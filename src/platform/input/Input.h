// Input.h — what the player did this frame: keys pressed, the keyboard axis, the touch axis.
// The window front end and the headless runner both feed it; the world samples it once at the
// start of each frame, so every component of that frame sees the same input.
#pragma once

#include <bitset>       // Required for: std::bitset
#include <optional>     // Required for: std::optional
#include <string_view>  // Required for: std::string_view

namespace mv {

enum class Key : uint8_t {
  Space, U, Escape, Left, Right, A, D, M, F11, Return, Backspace, P, Count
};

/// "Space", "U", "Escape", ... -> Key; nullopt for an unknown name.
std::optional<Key> keyFromName(std::string_view name);
std::string_view keyName(Key k);

enum class Axis : uint8_t { Keyboard, Touch };

class Input {
 public:
  /// Whether `k` went down in this frame.
  bool keyDown(Key k) const { return down_[static_cast<std::size_t>(k)]; }
  /// Horizontal axis, -1 (left) .. 1 (right).
  float axis(Axis a) const { return a == Axis::Keyboard ? keyboard_ : touch_; }

  // Feeding side: queue for the next frame, then sample() at the frame's start.
  /// `k` counts as pressed in the next sampled frame only.
  void pressKey(Key k) { queued_[static_cast<std::size_t>(k)] = true; }
  /// Holds an axis at `v` (clamped to -1..1) from the next sampled frame on.
  void holdAxis(Axis a, float v);
  /// Takes the queued input as this frame's input.
  void sample();

 private:
  static constexpr std::size_t kKeys = static_cast<std::size_t>(Key::Count);
  std::bitset<kKeys> down_, queued_;
  float keyboard_ = 0.0f, touch_ = 0.0f;
  float heldKeyboard_ = 0.0f, heldTouch_ = 0.0f;
};

}  // namespace mv
