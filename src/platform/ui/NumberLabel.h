// NumberLabel.h — writes "prefix + number" to a label every frame without formatting it every
// frame: the text is made again only when the number, the label or the label's text changed
// (so a label someone else wrote to is still put right in the same frame).
#pragma once

#include <string>       // Required for: std::string
#include <string_view>  // Required for: std::string_view

#include "platform/core/Format.h"
#include "platform/ui/Text.h"

namespace mv {

class NumberLabel {
 public:
  /// Shows `prefix` followed by `value` in decimal on `label` (nothing if `label` is null).
  void show(Text* label, std::string_view prefix, int32_t value) {
    if (!label) return;
    if (label == label_ && value == value_ && label->text == shown_) return;
    shown_.assign(prefix);
    shown_ += formatInt(value);
    label->text = shown_;
    label_ = label;
    value_ = value;
  }

 private:
  const Text* label_ = nullptr;
  int32_t value_ = 0;
  std::string shown_;
};

}  // namespace mv
