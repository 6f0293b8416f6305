// ObjectList.h — the objects of one name, tag or component type, in creation order: the world's
// lookup indices. Kept in a ChunkedVector, so the list of every look on a track of an hour
// (tens of thousands) grows by a block now and then instead of copying itself in one frame.
// Read like a vector: size, [i], front/back, forward and reverse iteration.
#pragma once

#include <cstddef>   // Required for: std::size_t, std::ptrdiff_t
#include <iterator>  // Required for: std::bidirectional_iterator_tag, std::reverse_iterator

#include "platform/base/ChunkedVector.h"

namespace mv {

class GameObject;

class ObjectList {
 public:
  class const_iterator {
   public:
    using iterator_category = std::bidirectional_iterator_tag;
    using value_type = GameObject*;
    using difference_type = std::ptrdiff_t;
    using pointer = GameObject* const*;
    using reference = GameObject* const&;

    const_iterator() = default;
    const_iterator(const ObjectList* list, std::size_t i) : list_(list), i_(i) {}
    reference operator*() const { return (*list_)[i_]; }
    const_iterator& operator++() {
      ++i_;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator was = *this;
      ++i_;
      return was;
    }
    const_iterator& operator--() {
      --i_;
      return *this;
    }
    const_iterator operator--(int) {
      const_iterator was = *this;
      --i_;
      return was;
    }
    bool operator==(const const_iterator& o) const { return i_ == o.i_; }

   private:
    const ObjectList* list_ = nullptr;
    std::size_t i_ = 0;
  };
  using const_reverse_iterator = std::reverse_iterator<const_iterator>;

  ObjectList() = default;
  ObjectList(const ObjectList&) = delete;
  ObjectList& operator=(const ObjectList&) = delete;

  std::size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  GameObject* const& operator[](std::size_t i) const { return items_[i]; }
  GameObject* front() const { return items_[0]; }
  GameObject* back() const { return items_.back(); }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size()}; }
  const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
  const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }

  /// Files `o` by its creation sequence (mostly at the end: objects are filed as they are made).
  void insert(GameObject* o);
  /// Unfiles `o`; nothing if it isn't filed.
  void erase(GameObject* o);
  /// Unfiles every object `pred` says, keeping the others' order.
  template <class Pred>
  void eraseIf(Pred&& pred) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < items_.size(); ++i)
      if (!pred(items_[i])) items_[kept++] = items_[i];
    items_.truncate(kept);
  }

 private:
  std::size_t lowerBound(const GameObject* o) const;

  ChunkedVector<GameObject*> items_;
};

}  // namespace mv
