// ChunkedVector.h — a growing array whose elements never move: storage in blocks, the first of
// 2^FirstBits elements and each next one twice the last, a new block added when the last one is
// full. A table that grows all hour (object slots, body slots, the lists of objects by name or
// type) then costs a block's allocation now and then, its pages touched only as it fills,
// instead of a doubling that copies everything it holds inside one frame. A small list stays
// small (its first block), and there are never more than a few dozen blocks. An element's
// address stays the same until it is popped.
#pragma once

#include <bit>          // Required for: std::bit_width()
#include <cstddef>      // Required for: std::size_t
#include <memory>       // Required for: std::unique_ptr
#include <new>          // Required for: placement new, std::launder()
#include <type_traits>  // Required for: std::is_trivially_destructible_v
#include <utility>      // Required for: std::forward(), std::move()
#include <vector>       // Required for: std::vector

namespace mv {

template <class T, unsigned FirstBits = 3>
class ChunkedVector {
 public:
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
    if (size_ == capacity_) {
      const std::size_t block = std::size_t{1} << (FirstBits + blocks_.size());
      blocks_.push_back(std::unique_ptr<Storage[]>(new Storage[block]));  // left as it is: pages touched as used
      capacity_ += block;
    }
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
    if constexpr (std::is_trivially_destructible_v<T>) {
      if (n < size_) size_ = n;
    } else {
      while (size_ > n) pop_back();
    }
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
  // Block k starts at element 2^(F+k) - 2^F: counting from 2^F, the top bit names the block.
  T* slot(std::size_t i) const {
    const std::size_t j = i + (std::size_t{1} << FirstBits);
    const unsigned top = static_cast<unsigned>(std::bit_width(j)) - 1;
    Storage* block = blocks_[top - FirstBits].get();
    return std::launder(reinterpret_cast<T*>(block[j - (std::size_t{1} << top)].bytes));
  }

  std::vector<std::unique_ptr<Storage[]>> blocks_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace mv
