// GrowingMap.h — a hash map for tables that only grow while the game runs (cells of the parking
// grid, distinct log lines): it never rehashes everything at once. Entries live in blocks that
// never move (a ChunkedVector), so a reference to one stays good until clear(); the hash index
// is a flat table of entry numbers, and when it fills up a table twice its size takes over a
// few slots per insert while lookups ask both. A std::unordered_map moves all its nodes' links
// in the insert that crosses its load factor: a frame of a millisecond once the map is large.
// No single erase; clear() forgets everything and keeps the memory.
#pragma once

#include <algorithm>    // Required for: std::min()
#include <cstdint>      // Required for: uint32_t
#include <cstdlib>      // Required for: std::calloc(), std::free()
#include <functional>   // Required for: std::hash, std::equal_to
#include <new>          // Required for: std::bad_alloc
#include <utility>      // Required for: std::pair, std::move(), std::swap()

#include "platform/base/ChunkedVector.h"

namespace mv {

template <class K, class V, class Hash = std::hash<K>, class Eq = std::equal_to<>>
class GrowingMap {
 public:
  using Entry = std::pair<const K, V>;

  GrowingMap() = default;
  GrowingMap(const GrowingMap&) = delete;
  GrowingMap& operator=(const GrowingMap&) = delete;

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }

  /// The entry of `key`, or null.
  template <class Key>
  Entry* find(const Key& key) {
    if (entries_.empty()) return nullptr;
    const std::size_t h = hash_(key);
    if (uint32_t n = lookup(current_, h, key)) return &entries_[n - 1];
    if (uint32_t n = lookup(old_, h, key)) return &entries_[n - 1];
    return nullptr;
  }
  template <class Key>
  const Entry* find(const Key& key) const {
    return const_cast<GrowingMap*>(this)->find(key);
  }
  template <class Key>
  bool contains(const Key& key) const {
    return find(key) != nullptr;
  }

  /// The value of `key`, made from nothing when the key is new.
  template <class Key>
  V& operator[](const Key& key) {
    if (Entry* e = find(key)) return e->second;
    return add(K(key))->second;
  }
  /// Adds `key` unless it is there; the entry either way.
  template <class Key>
  Entry& insert(const Key& key) {
    if (Entry* e = find(key)) return *e;
    return *add(K(key));
  }

  /// Every entry, in the order they came.
  template <class Fn>
  void forEach(Fn&& fn) {
    for (std::size_t i = 0; i < entries_.size(); ++i) fn(entries_[i]);
  }

  /// Forgets every entry; the index keeps its size for the next ones.
  void clear() {
    entries_.clear();
    current_.wipe();
    old_.release();
  }

 private:
  // A flat index: 0 is an empty slot, n names entries_[n - 1]. Linear probing, at most half full.
  struct Index {
    uint32_t* slots = nullptr;
    std::size_t mask = 0;  // capacity - 1, capacity a power of two; 0 with no slots
    std::size_t used = 0;
    std::size_t moved = 0;  // while it is the old index: slots handed to the new one

    Index() = default;
    Index(const Index&) = delete;
    Index& operator=(const Index&) = delete;
    ~Index() { release(); }
    void swap(Index& o) {
      std::swap(slots, o.slots);
      std::swap(mask, o.mask);
      std::swap(used, o.used);
      std::swap(moved, o.moved);
    }
    std::size_t capacity() const { return slots ? mask + 1 : 0; }
    void make(std::size_t cap) {
      release();
      // calloc: large tables come as zero pages from the system, touched only as they fill
      slots = static_cast<uint32_t*>(std::calloc(cap, sizeof(uint32_t)));
      if (!slots) throw std::bad_alloc();
      mask = cap - 1;
    }
    void release() {
      std::free(slots);
      slots = nullptr;
      mask = used = moved = 0;
    }
    void wipe() {
      for (std::size_t i = 0; i < capacity(); ++i) slots[i] = 0;
      used = 0;
    }
  };

  static constexpr std::size_t kFirstCapacity = 16;
  static constexpr std::size_t kMovedPerInsert = 8;  // the old index is empty long before the new one is half full

  template <class Key>
  uint32_t lookup(const Index& idx, std::size_t h, const Key& key) const {
    if (!idx.slots) return 0;
    for (std::size_t i = h & idx.mask;; i = (i + 1) & idx.mask) {
      const uint32_t n = idx.slots[i];
      if (n == 0) return 0;
      if (eq_(entries_[n - 1].first, key)) return n;
    }
  }

  void place(Index& idx, uint32_t n) {
    for (std::size_t i = hash_(entries_[n - 1].first) & idx.mask;; i = (i + 1) & idx.mask) {
      if (idx.slots[i] == 0) {
        idx.slots[i] = n;
        ++idx.used;
        return;
      }
    }
  }

  // Hands a few more slots of the old index to the current one; the old goes once all are.
  void migrate() {
    if (!old_.slots) return;
    const std::size_t end = std::min(old_.capacity(), old_.moved + kMovedPerInsert);
    for (; old_.moved < end; ++old_.moved)
      if (uint32_t n = old_.slots[old_.moved]) place(current_, n);
    if (old_.moved == old_.capacity()) old_.release();
  }

  Entry* add(K key) {
    if (!current_.slots) current_.make(kFirstCapacity);
    if ((current_.used + 1) * 2 > current_.capacity()) {
      // Only one growth at a time: a table still handing over finishes first (it never is,
      // as it is emptied four times faster than the new one fills).
      while (old_.slots) migrate();
      old_.swap(current_);
      current_.make(old_.capacity() * 2);
    }
    entries_.emplace_back(std::move(key), V{});
    const uint32_t n = static_cast<uint32_t>(entries_.size());
    place(current_, n);
    migrate();
    return &entries_.back();
  }

  ChunkedVector<Entry> entries_;
  Index current_, old_;
  [[no_unique_address]] Hash hash_;
  [[no_unique_address]] Eq eq_;
};

}  // namespace mv
