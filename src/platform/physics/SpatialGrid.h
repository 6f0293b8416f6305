// SpatialGrid.h — the uniform grid behind the physics world's spatial activation: the windows
// of cells around a focus (an inner one to come back in, an outer one, a cell wider, to stay
// in) and the items parked in each cell. Plain C++, no Box2D.
//
// Items are small dense indices (the physics world's body slots). Moving the focus costs the
// cells that entered the inner window, never the number of items filed.
#pragma once

#include <cstddef>        // Required for: std::size_t
#include <cstdint>        // Required for: int32_t, uint32_t, uint64_t
#include <vector>         // Required for: std::vector

#include "platform/base/ChunkedVector.h"
#include "platform/base/GrowingMap.h"

namespace mv {

struct GridCell {
  int32_t x = 0;
  int32_t y = 0;
  bool operator==(const GridCell&) const = default;
};

/// An inclusive rectangle of cells; the default one is empty.
struct GridWindow {
  int32_t x0 = 0, y0 = 0, x1 = -1, y1 = -1;

  /// The square of cells within reach cells of c (Chebyshev distance).
  static GridWindow around(GridCell c, int32_t reach) {
    return {c.x - reach, c.y - reach, c.x + reach, c.y + reach};
  }
  bool contains(GridCell c) const { return c.x >= x0 && c.x <= x1 && c.y >= y0 && c.y <= y1; }
  bool operator==(const GridWindow&) const = default;
};

class SpatialGrid {
 public:
  /// Cells of cellSize units (> 0), no focus, nothing filed.
  explicit SpatialGrid(float cellSize = 1.0f);

  /// Forgets every item and the focus, and switches to cells of cellSize units (> 0).
  void reset(float cellSize);
  /// Side of a cell, units.
  float cellSize() const { return cellSize_; }
  /// The cell holding the point (x, y); far-off and NaN coordinates clamp to the grid's edge.
  GridCell cellOf(float x, float y) const;

  /// Centres the windows on (x, y): the inner one covers every point within radius units
  /// (up to 64 cells), the outer one a cell more. Items filed in cells that entered the inner
  /// window are unfiled and appended to `entered`. False (nothing done) if neither window moved.
  bool moveFocus(float x, float y, float radius, std::vector<uint32_t>& entered);
  /// Parked items whose cell enters this come back.
  const GridWindow& inner() const { return inner_; }
  /// Active items whose cell leaves this get parked.
  const GridWindow& outer() const { return outer_; }

  /// Files item under cell; an item already filed is moved there.
  void insert(uint32_t item, GridCell cell);
  /// Unfiles item; a no-op if it isn't filed.
  void remove(uint32_t item);
  /// True while item is filed.
  bool contains(uint32_t item) const { return item < entries_.size() && entries_[item].pos != kNone; }
  /// Items filed.
  std::size_t size() const { return filed_; }

 private:
  static constexpr uint32_t kNone = 0xFFFFFFFFu;

  struct Entry {
    GridCell cell;
    uint32_t pos = kNone;  // index in its cell's bucket
  };

  // Packed cell keys are very regular; this spreads neighbouring cells over the hash buckets.
  struct KeyHash {
    std::size_t operator()(uint64_t k) const noexcept {
      k ^= k >> 33;
      k *= 0xff51afd7ed558ccdULL;
      k ^= k >> 33;
      return static_cast<std::size_t>(k);
    }
  };

  static uint64_t key(GridCell c) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(c.x)) << 32) | static_cast<uint32_t>(c.y);
  }
  void takeRow(int32_t y, int32_t x0, int32_t x1, std::vector<uint32_t>& out);

  float cellSize_ = 1.0f;
  float invCellSize_ = 1.0f;
  GridWindow inner_;
  GridWindow outer_;
  ChunkedVector<Entry> entries_;  // by item; in blocks, so filing a new item never copies the rest
  // grows with the track, a cell at a time, and never rehashes it all inside one frame
  GrowingMap<uint64_t, std::vector<uint32_t>, KeyHash> buckets_;
  std::size_t filed_ = 0;
};

}  // namespace mv
