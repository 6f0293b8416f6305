// NumberLabel.h — writes "prefix + number" to a label every frame without formatting it every
// frame: the text is made again only when the number, the label or the label's text changed
// (so a label someone else wrote to is still put right in the same frame).
#pragma once

#include <cstring>      // Required for: std::memcmp()
#include <string>       // Required for: std::string
#include <string_view>  // Required for: std::string_view

#include "platform/ui/Text.h"

namespace mv {

class NumberLabel {
 public:
  /// Shows `prefix` followed by `value` in decimal on `label` (nothing if `label` is null).
  void show(Text* label, std::string_view prefix, int32_t value) {
    if (!label) return;
    // asked every frame for every number on screen: the same label, number and text cost these
    // compares and nothing more
    if (label == label_ && value == value_ && label->text.size() == shown_.size() &&
        std::memcmp(label->text.data(), shown_.data(), shown_.size()) == 0)
      return;
    redraw(label, prefix, value);
  }

 private:
  void redraw(Text* label, std::string_view prefix, int32_t value);

  const Text* label_ = nullptr;
  int32_t value_ = 0;
  std::string shown_;
};

}  // namespace mv
