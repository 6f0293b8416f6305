// ObjectTable.h — the slot table behind every weak reference.
// A handle is (slot, generation); destroying an object bumps its slot's generation at once, so
// every handle to it reads as empty from that call on, while the object's memory lives until
// the end of the frame (iterations in progress stay safe).
#pragma once

#include <cstdint>  // Required for: uint32_t
#include <memory>   // Required for: std::unique_ptr
#include <vector>   // Required for: std::vector

#include "platform/base/ChunkedVector.h"

namespace mv {

class GameObject;

struct ObjectId {
  uint32_t slot = 0;  ///< 0 means "no object"
  uint32_t gen = 0;
  constexpr uint64_t packed() const { return (static_cast<uint64_t>(gen) << 32) | slot; }
  static constexpr ObjectId unpack(uint64_t v) {
    return {static_cast<uint32_t>(v & 0xffffffffULL), static_cast<uint32_t>(v >> 32)};
  }
  constexpr bool operator==(const ObjectId&) const = default;
};

class ObjectTable {
 public:
  ObjectTable() { slots_.emplace_back(); }  // slot 0 stays empty

  /// The live object behind `id`, or nullptr once it is destroyed (or pending destruction).
  GameObject* get(ObjectId id) const {
    if (id.slot == 0 || id.slot >= slots_.size()) return nullptr;
    const Slot& s = slots_[id.slot];
    return s.gen == id.gen ? s.live : nullptr;
  }
  /// Takes ownership of `obj` and gives it a handle.
  ObjectId add(std::unique_ptr<GameObject> obj);
  /// From now on `id` reads as empty; the object stays in memory until release().
  void retire(ObjectId id);
  /// Frees the memory of a retired object and makes its slot reusable.
  void release(ObjectId retired);
  /// Live objects (not counting those pending destruction).
  std::size_t liveCount() const { return live_; }

 private:
  struct Slot {
    std::unique_ptr<GameObject> owned;
    GameObject* live = nullptr;  // null once retired
    uint32_t gen = 1;
  };
  ChunkedVector<Slot> slots_;  // in blocks: a new object never copies the slots of the track behind
  std::vector<uint32_t> free_;
  std::size_t live_ = 0;
};

}  // namespace mv
