// SpatialGrid.cpp — cells, focus windows and per-cell buckets for spatial activation.
// Needs only the standard library.
#include "platform/physics/SpatialGrid.h"

#include <algorithm>  // Required for: std::max(), std::min()
#include <cmath>      // Required for: std::ceil(), std::floor()

namespace mv {
namespace {

// Cells clamp here, so window arithmetic (a few cells either side) never overflows int32.
constexpr int32_t kCellLimit = 1 << 30;
// A window wider than this would make a focus move walk too many cells; radius is cut to it.
constexpr float kMaxReach = 64.0f;

// floor(v), clamped: every body asks this every step, so it is done without calling floorf.
// Within the limits a float is either below 2^23 (truncated exactly, then one less when it was
// negative and not whole) or a whole number already.
int32_t toCell(float v) {
  if (!(v > static_cast<float>(-kCellLimit))) return -kCellLimit;  // NaN lands here too
  if (!(v < static_cast<float>(kCellLimit))) return kCellLimit;
  const int32_t t = static_cast<int32_t>(v);  // toward zero
  return static_cast<float>(t) > v ? t - 1 : t;
}

}  // namespace

SpatialGrid::SpatialGrid(float cellSize) { reset(cellSize); }

void SpatialGrid::reset(float cellSize) {
  cellSize_ = cellSize > 0.0f ? cellSize : 1.0f;
  invCellSize_ = 1.0f / cellSize_;
  inner_ = {};
  outer_ = {};
  for (std::size_t i = 0; i < entries_.size(); ++i) entries_[i].pos = kNone;
  buckets_.clear();
  filed_ = 0;
}

GridCell SpatialGrid::cellOf(float x, float y) const {
  return {toCell(x * invCellSize_), toCell(y * invCellSize_)};
}

bool SpatialGrid::moveFocus(float x, float y, float radius, std::vector<uint32_t>& entered) {
  // Every point within radius lies within this many cells of the focus cell. The slack keeps
  // float rounding (radius an exact multiple of the cell) from adding a whole ring of cells.
  const float cells = std::min(radius * invCellSize_, kMaxReach);
  const int32_t reach = std::max(1, static_cast<int32_t>(std::ceil(cells - 1e-3f)));
  const GridCell c = cellOf(x, y);
  const GridWindow inner = GridWindow::around(c, reach);
  const GridWindow outer = GridWindow::around(c, reach + 1);
  if (inner == inner_ && outer == outer_) return false;
  // Walk the new inner window row by row, skipping the span the old one already covered.
  for (int32_t row = inner.y0; row <= inner.y1; ++row) {
    if (row >= inner_.y0 && row <= inner_.y1) {
      takeRow(row, inner.x0, std::min(inner.x1, inner_.x0 - 1), entered);
      takeRow(row, std::max(inner.x0, inner_.x1 + 1), inner.x1, entered);
    } else {
      takeRow(row, inner.x0, inner.x1, entered);
    }
  }
  inner_ = inner;
  outer_ = outer;
  return true;
}

void SpatialGrid::takeRow(int32_t y, int32_t x0, int32_t x1, std::vector<uint32_t>& out) {
  if (filed_ == 0) return;
  for (int32_t x = x0; x <= x1; ++x) {
    auto* it = buckets_.find(key({x, y}));
    if (!it || it->second.empty()) continue;
    for (uint32_t item : it->second) {
      entries_[item].pos = kNone;
      out.push_back(item);
    }
    filed_ -= it->second.size();
    it->second.clear();  // the capacity stays for when items get parked here again
  }
}

void SpatialGrid::insert(uint32_t item, GridCell cell) {
  remove(item);
  if (item >= entries_.size()) entries_.resize(static_cast<std::size_t>(item) + 1);
  std::vector<uint32_t>& bucket = buckets_[key(cell)];
  entries_[item] = {cell, static_cast<uint32_t>(bucket.size())};
  bucket.push_back(item);
  ++filed_;
}

void SpatialGrid::remove(uint32_t item) {
  if (!contains(item)) return;
  Entry& e = entries_[item];
  std::vector<uint32_t>& bucket = buckets_[key(e.cell)];
  const uint32_t last = bucket.back();
  bucket[e.pos] = last;
  entries_[last].pos = e.pos;
  bucket.pop_back();
  e.pos = kNone;
  --filed_;
}

}  // namespace mv
