// Ref.h — weak references to objects and components.
// A Ref reads as empty once its target is destroyed. Game code reads through use(), which
// writes one warning line per call site when the reference is empty, and then skips the step.
#pragma once

#include <source_location>  // Required for: std::source_location
#include <type_traits>      // Required for: std::is_base_of_v

#include "platform/core/ObjectTable.h"

namespace mv {

class GameObject;
class Component;

/// The log that warnings about empty references go to (the world sets it).
class Log;
void setEmptyRefLog(Log* log);

namespace detail {
/// Writes the once-per-site warning for an empty reference read at `where`.
void reportEmptyRef(const std::source_location& where, const char* what);
/// The table and id of the object that carries `c` (defined where GameObject is complete).
const ObjectTable* tableOf(const Component* c);
ObjectId idOf(const Component* c);
const ObjectTable* tableOf(const GameObject* o);
ObjectId idOf(const GameObject* o);
}  // namespace detail

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  /// Refers to a live object or component (null gives an empty reference).
  Ref(T* target) { reset(target); }

  /// The target, or nullptr when empty or destroyed. Silent: for code that expects emptiness.
  T* get() const { return (table_ && table_->get(id_)) ? ptr_ : nullptr; }
  /// The target, or nullptr with one warning line for this call site.
  T* use(std::source_location where = std::source_location::current()) const {
    T* p = get();
    if (!p) detail::reportEmptyRef(where, "reference");
    return p;
  }
  explicit operator bool() const { return get() != nullptr; }
  void reset(T* target = nullptr) {
    ptr_ = target;
    if (target) {
      table_ = detail::tableOf(target);
      id_ = detail::idOf(target);
    } else {
      table_ = nullptr;
      id_ = {};
    }
  }
  /// Identity of the target's object (valid even after destruction, for comparisons).
  ObjectId objectId() const { return id_; }
  bool operator==(const Ref& o) const { return get() == o.get(); }

 private:
  const ObjectTable* table_ = nullptr;
  ObjectId id_{};
  T* ptr_ = nullptr;
};

}  // namespace mv
