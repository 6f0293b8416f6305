// NumberLabel.cpp
#include "platform/ui/NumberLabel.h"

#include "platform/core/Format.h"

namespace mv {

void NumberLabel::redraw(Text* label, std::string_view prefix, int32_t value) {
  // show() compares shown_, label_ and value_ to skip work, so all three are updated together.
  shown_.assign(prefix);
  shown_ += formatInt(value);
  label->text = shown_;
  label_ = label;
  value_ = value;
}

}  // namespace mv
