// ObjectList.cpp — filing by creation sequence.
#include "platform/core/ObjectList.h"

#include "platform/core/GameObject.h"

namespace mv {

// Keeps items sorted by sequence(): insert and erase share this binary search for the first item
// whose sequence is not below that of `o`.
std::size_t ObjectList::lowerBound(const GameObject* o) const {
  std::size_t lo = 0, hi = items_.size();
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    if (items_[mid]->sequence() < o->sequence()) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

void ObjectList::insert(GameObject* o) {
  if (items_.empty() || items_.back()->sequence() < o->sequence()) {
    items_.push_back(o);
    return;
  }
  const std::size_t at = lowerBound(o);
  items_.push_back(nullptr);
  // Moves from the back, so each pointer is copied before its slot is overwritten.
  for (std::size_t i = items_.size() - 1; i > at; --i) items_[i] = items_[i - 1];
  items_[at] = o;
}

void ObjectList::erase(GameObject* o) {
  const std::size_t at = lowerBound(o);
  // An unfiled `o` yields the end or another object's place.
  if (at == items_.size() || items_[at] != o) return;
  for (std::size_t i = at + 1; i < items_.size(); ++i) items_[i - 1] = items_[i];
  items_.pop_back();
}

}  // namespace mv
