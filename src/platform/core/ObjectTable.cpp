// ObjectTable.cpp — slot allocation with generations.
#include "platform/core/ObjectTable.h"

#include "platform/core/GameObject.h"

namespace mv {

// A slot goes through add, retire and release in turn: retire ends lookups but keeps the memory,
// release destroys the object and queues the slot for add.
ObjectId ObjectTable::add(std::unique_ptr<GameObject> obj) {
  uint32_t slot;
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
  } else {
    slot = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  Slot& s = slots_[slot];
  s.live = obj.get();
  s.owned = std::move(obj);
  ++live_;
  return {slot, s.gen};
}

void ObjectTable::retire(ObjectId id) {
  if (!get(id)) return;
  Slot& s = slots_[id.slot];
  s.live = nullptr;
  ++s.gen;
  // A count wrapping from 4294967295 to 0 restarts at 1.
  if (s.gen == 0) s.gen = 1;
  --live_;
}

void ObjectTable::release(ObjectId retired) {
  if (retired.slot == 0 || retired.slot >= slots_.size()) return;
  Slot& s = slots_[retired.slot];
  // Skips live slots and those already released, which would otherwise enter free_ twice.
  if (s.live || !s.owned) return;
  s.owned.reset();
  free_.push_back(retired.slot);
}

}  // namespace mv
