// PointerPresses.cpp
#include "app/desktop/PointerPresses.h"

namespace mv {

// Keeps one record per pointer from down() until up() removes it and decides the press; moved()
// updates the record in between, and padHeld() and pressedLook() only read.
std::optional<ObjectId> PointerPresses::down(Pointer p, const Under& under) {
  Held h;
  h.pad = under.pad;
  h.order = ++downs_;
  if (under.pad == 0) {
    h.button = under.button;
    h.over = !(under.button == ObjectId{});
    h.pressedOnDown = h.over && under.pressesOnDown;
  }
  held_[p] = h;
  if (h.pressedOnDown) return h.button;
  return std::nullopt;
}

void PointerPresses::moved(Pointer p, ObjectId buttonUnder) {
  auto it = held_.find(p);
  if (it == held_.end() || it->second.pad != 0 || it->second.button == ObjectId{}) return;
  // Compared anew on every move, so sliding back onto the button shows it pressed again.
  it->second.over = it->second.button == buttonUnder;
}

std::optional<ObjectId> PointerPresses::up(Pointer p, ObjectId buttonUnder) {
  auto it = held_.find(p);
  if (it == held_.end()) return std::nullopt;
  // A copy, since the erase below would leave a reference dangling.
  const Held h = it->second;
  held_.erase(it);
  if (h.pad != 0 || h.button == ObjectId{} || h.pressedOnDown || !(h.button == buttonUnder)) return std::nullopt;
  return h.button;
}

bool PointerPresses::padHeld(int side) const {
  for (const auto& [p, h] : held_)
    if (h.pad == side) return true;
  return false;
}

ObjectId PointerPresses::pressedLook() const {
  const Held* last = nullptr;
  // The map has no order of its own: of holds 3 and 5, both over their buttons, 5 wins.
  for (const auto& [p, h] : held_)
    if (h.over && h.pad == 0 && (!last || h.order > last->order)) last = &h;
  return last ? last->button : ObjectId{};
}

}  // namespace mv
