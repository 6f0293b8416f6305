// Text.cpp
#include "platform/ui/Text.h"

#include "platform/core/World.h"

namespace mv {

void Text::setText(std::string t) {
  text = std::move(t);
  ++writes_;
  // MessageLine compares this with 2 * frame - 1 to recognise a press between frames.
  writtenAt_ = world().moment();
}

}  // namespace mv
