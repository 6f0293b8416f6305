// PointerPresses.h — what the mouse and each finger hold on the window: a steering pad, or the
// button they came down on. A button is pressed when the pointer lets go inside the button it
// came down on (sliding off first and letting go elsewhere presses nothing), or at once when
// the button says so (the run's fire button: the shot leaves as the finger lands, while
// another finger steers). No SDL and no drawing here: the window says what lies under a pointer.
#pragma once

#include <cstdint>        // Required for: int64_t
#include <optional>       // Required for: std::optional
#include <unordered_map>  // Required for: std::unordered_map

#include "platform/core/GameObject.h"  // Required for: ObjectId

namespace mv {

class PointerPresses {
 public:
  using Pointer = int64_t;  ///< the mouse is kMouse; a finger, its touch id
  static constexpr Pointer kMouse = -1;

  /// What lies under a pointer: a steering pad (-1 left, +1 right, 0 none), else a button (or
  /// none) and whether it presses as the pointer comes down.
  struct Under {
    int pad = 0;
    ObjectId button{};
    bool pressesOnDown = false;
  };

  /// A pointer came down; the button to press now (one that presses on the way down), if any.
  std::optional<ObjectId> down(Pointer p, const Under& under);
  /// A pointer moved: whether it is still over the button it holds decides its pressed look.
  void moved(Pointer p, ObjectId buttonUnder);
  /// A pointer let go over `buttonUnder`; the button to press now, if any: the one it came down
  /// on, when it lets go inside it and that button had not pressed already.
  std::optional<ObjectId> up(Pointer p, ObjectId buttonUnder);
  /// Everything let go, nothing pressed (the window lost the focus, the page was hidden).
  void letGo() { held_.clear(); }

  /// Whether some pointer holds that steering pad (-1, +1).
  bool padHeld(int side) const;
  /// The button drawn pressed: held by a pointer that is over it now (the last one to come
  /// down, when several are), else none.
  ObjectId pressedLook() const;

 private:
  struct Held {
    int pad = 0;
    ObjectId button{};
    bool pressedOnDown = false;
    bool over = false;
    uint64_t order = 0;  // when it came down
  };
  std::unordered_map<Pointer, Held> held_;
  uint64_t downs_ = 0;
};

}  // namespace mv
