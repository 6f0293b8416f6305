// ChunkedVector.h — a growing array whose elements never move: storage in fixed blocks of
// 2^BlockBits elements, a new block added when the last one is full. A table that grows all
// hour (object slots, body slots) then costs one block's allocation now and then instead of a
// doubling that copies everything it holds inside one frame; only the list of block pointers
// doubles, a pointer per block. An element's address stays the same until it is popped.
#pragma once

#include <cstddef>  // Required for: std::size_t
#include <memory>   // Required for: std::unique_ptr
#include <new>      // Required for: placement new
#include <utility>  // Required for: std::forward(), std::move()
#include <vector>   // Required for: std::vector

namespace mv {

template <class T, unsigned BlockBits = 10>
class ChunkedVector {
 public:
  static constexpr std::size_t kBlock = std::size_t{1} << BlockBits;

  ChunkedVector() = default;
  ~ChunkedVector() { clear(); }
  ChunkedVector(const ChunkedVector&) = delete;
  ChunkedVector& operator=(const ChunkedVector&) = delete;

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  T& operator[](std::size_t i) { return *slot(i); }
  const T& operator[](std::size_t i) const { return *slot(i); }
  T& back() { return *slot(size_ - 1); }
  const T& back() const { return *slot(size_ - 1); }

  template <class... Args>
  T& emplace_back(Args&&... args) {
    if (size_ == blocks_.size() * kBlock) blocks_.push_back(std::make_unique_for_overwrite<Storage[]>(kBlock));  // pages touched as used
    T* p = ::new (static_cast<void*>(slot(size_))) T(std::forward<Args>(args)...);
    ++size_;
    return *p;
  }
  void push_back(const T& v) { emplace_back(v); }
  void push_back(T&& v) { emplace_back(std::move(v)); }

  void pop_back() {
    --size_;
    slot(size_)->~T();
  }
  /// Shrinks to n elements (n <= size()); the blocks stay for the next growth.
  void truncate(std::size_t n) {
    while (size_ > n) pop_back();
  }
  /// Grows with default-made elements or shrinks to n.
  void resize(std::size_t n) {
    truncate(n);
    while (size_ < n) emplace_back();
  }
  void clear() { truncate(0); }

 private:
  struct alignas(T) Storage {
    unsigned char bytes[sizeof(T)];
  };
  T* slot(std::size_t i) const {
    return std::launder(reinterpret_cast<T*>(blocks_[i >> BlockBits][i & (kBlock - 1)].bytes));
  }

  std::vector<std::unique_ptr<Storage[]>> blocks_;
  std::size_t size_ = 0;
};

}  // namespace mv
