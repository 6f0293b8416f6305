// NameLookup.h — a lookup by name asked every frame, answered from memory while nothing that
// could change its answer happened (World::lookupEpoch): the same object or component as
// World::find would give, for one compare instead of a hash probe.
#pragma once

#include <cstdint>      // Required for: uint64_t
#include <string>       // Required for: std::string
#include <string_view>  // Required for: std::string_view
#include <type_traits>  // Required for: std::is_same_v

#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace mv {

/// The first live object named so (T = GameObject), or the first T on it.
template <class T = GameObject>
class NameLookup {
 public:
  /// Whether find(w, name) would give what it gave last time without looking.
  bool current(const World& w, std::string_view name) const { return epoch_ == w.lookupEpoch() && name == name_; }

  T* find(const World& w, std::string_view name) {
    if (!current(w, name)) {
      GameObject* o = w.find(name);
      if constexpr (std::is_same_v<T, GameObject>) {
        found_ = o;
      } else {
        found_ = o ? o->getComponent<T>() : nullptr;
      }
      epoch_ = w.lookupEpoch();
      name_.assign(name);
    }
    return found_;
  }

 private:
  uint64_t epoch_ = 0;  // the world's count starts at one: the first call always looks
  std::string name_;  // a copy: a buffer written again in place must not pass for the old name
  T* found_ = nullptr;
};

}  // namespace mv
