// FocusMove.cpp — reading order and the nearest box in a direction.
#include "platform/render/FocusMove.h"

#include <algorithm>  // Required for: std::stable_sort, std::find, std::min
#include <cmath>      // Required for: std::abs
#include <limits>     // Required for: std::numeric_limits

namespace mv {

std::vector<std::size_t> readingOrder(const std::vector<UiBox>& boxes) {
  std::vector<std::size_t> order(boxes.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  // top down first (y grows upward), then cut into rows: a box belongs to the row of the box
  // that began it while their middles are within half the lower one's height; each row is read
  // from the left
  std::stable_sort(order.begin(), order.end(), [&](std::size_t i, std::size_t j) { return boxes[i].cy > boxes[j].cy; });
  std::size_t rowStart = 0;
  for (std::size_t k = 1; k <= order.size(); ++k) {
    const bool ends = k == order.size() || [&] {
      const UiBox& first = boxes[order[rowStart]];
      const UiBox& here = boxes[order[k]];
      return first.cy - here.cy > 0.5f * std::min(first.hh, here.hh) + 0.5f;
    }();
    if (!ends) continue;
    std::stable_sort(order.begin() + static_cast<std::ptrdiff_t>(rowStart), order.begin() + static_cast<std::ptrdiff_t>(k),
                     [&](std::size_t i, std::size_t j) { return boxes[i].cx < boxes[j].cx; });
    rowStart = k;
  }
  return order;
}

std::optional<std::size_t> moveFocus(const std::vector<UiBox>& boxes, std::optional<std::size_t> from,
                                     FocusStep step) {
  if (boxes.empty()) return std::nullopt;
  const std::vector<std::size_t> order = readingOrder(boxes);
  if (!from || *from >= boxes.size()) return step == FocusStep::Previous ? order.back() : order.front();
  const std::size_t at = static_cast<std::size_t>(std::find(order.begin(), order.end(), *from) - order.begin());
  if (step == FocusStep::Next) return order[(at + 1) % order.size()];
  if (step == FocusStep::Previous) return order[(at + order.size() - 1) % order.size()];

  // The nearest box whose middle lies that way. Boxes that overlap this one across the way (a
  // button straight below, the neighbour on a row) come first, the nearest along the way; only
  // without one, any box that way, counting the distance across three times.
  const UiBox& here = boxes[*from];
  std::optional<std::size_t> best;
  bool bestOverlaps = false;
  float bestCost = std::numeric_limits<float>::max();
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    if (i == *from) continue;
    const UiBox& b = boxes[i];
    const bool vertical = step == FocusStep::Up || step == FocusStep::Down;
    const float sign = (step == FocusStep::Up || step == FocusStep::Right) ? 1.0f : -1.0f;
    const float along = sign * (vertical ? b.cy - here.cy : b.cx - here.cx);
    const float across = std::abs(vertical ? b.cx - here.cx : b.cy - here.cy);
    const float reach = vertical ? here.hw + b.hw : here.hh + b.hh;
    if (along <= 0.5f) continue;  // not that way (or level with it)
    const bool overlaps = across < reach;
    const float cost = overlaps ? along + 0.01f * across : along + 3.0f * across;
    if ((overlaps && !bestOverlaps) || (overlaps == bestOverlaps && cost < bestCost)) {
      best = i;
      bestOverlaps = overlaps;
      bestCost = cost;
    }
  }
  return best ? best : from;
}

}  // namespace mv
