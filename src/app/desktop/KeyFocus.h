// KeyFocus.h — the keyboard's and a gamepad's focus among what a press can reach: the buttons
// and the text entries of the panel on top. Tab and the arrows move it (FocusMove); a press by
// key remembers the button, so that when what it opened closes again the focus comes back to
// it (Escape out of the shop lands on "Shop" again). A mouse or a finger takes over from the
// keys: no focus, nothing remembered. No SDL and no drawing: the window says what is reachable.
#pragma once

#include <utility>  // Required for: std::pair
#include <vector>   // Required for: std::vector

#include "platform/core/GameObject.h"  // Required for: ObjectId
#include "platform/render/FocusMove.h"

namespace mv {

class KeyFocus {
 public:
  /// What can have the focus now, in creation order, with the boxes they cover.
  using Targets = std::vector<std::pair<ObjectId, UiBox>>;

  /// The focus, reachable or not (the window draws and presses it only while it is).
  ObjectId current() const { return focus_; }
  void set(ObjectId id) { focus_ = id; }
  /// A mouse or a finger took over: no focus and no way back remembered.
  void drop();
  /// Moves by `step` among `targets`; from a focus that is not among them, to the first.
  void move(const Targets& targets, FocusStep step);
  /// The focus was pressed by a key or a gamepad: should what it opens close again, the focus
  /// comes back to it.
  void pressed();
  /// After a press or a way back, with what can be focused now: a focus that can no longer be
  /// reached goes back to the latest remembered button that can be again (the panel it opened
  /// has closed); one that is still reachable stays, and what it opened is forgotten.
  void settle(const Targets& targets);

 private:
  static bool among(const Targets& targets, ObjectId id);
  ObjectId focus_{};
  std::vector<ObjectId> openers_;  // the buttons pressed by key whose panels are still open, oldest first
};

}  // namespace mv
