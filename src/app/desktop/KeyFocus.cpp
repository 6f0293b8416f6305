// KeyFocus.cpp
#include "app/desktop/KeyFocus.h"

#include <algorithm>  // Required for: std::find_if()

namespace mv {

namespace {
/// More panels than this never lie open one over another; the oldest way back is let go.
constexpr std::size_t kOpeners = 16;
}  // namespace

bool KeyFocus::among(const Targets& targets, ObjectId id) {
  return std::find_if(targets.begin(), targets.end(), [&](const auto& t) { return t.first == id; }) != targets.end();
}

void KeyFocus::drop() {
  focus_ = {};
  openers_.clear();
}

void KeyFocus::move(const Targets& targets, FocusStep step) {
  std::vector<UiBox> boxes;
  std::optional<std::size_t> from;
  for (std::size_t i = 0; i < targets.size(); ++i) {
    boxes.push_back(targets[i].second);
    if (targets[i].first == focus_) from = i;
  }
  const std::optional<std::size_t> to = moveFocus(boxes, from, step);
  focus_ = to ? targets[*to].first : ObjectId{};
}

void KeyFocus::pressed() {
  if (focus_ == ObjectId{} || (!openers_.empty() && openers_.back() == focus_)) return;
  if (openers_.size() == kOpeners) openers_.erase(openers_.begin());
  openers_.push_back(focus_);
}

void KeyFocus::settle(const Targets& targets) {
  if (among(targets, focus_)) {
    // the press changed nothing on screen (a volume step), or the focus walks a panel on top
    while (!openers_.empty() && openers_.back() == focus_) openers_.pop_back();
    return;
  }
  for (std::size_t i = openers_.size(); i-- > 0;)
    if (among(targets, openers_[i])) {
      focus_ = openers_[i];
      openers_.resize(i);
      return;
    }
}

}  // namespace mv
