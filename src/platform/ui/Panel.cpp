// Panel.cpp
#include "platform/ui/Panel.h"

#include "platform/core/World.h"

namespace mv {

void Panel::update() {
  const uint64_t frame = world().time().frameCount();
  if (seenInFrame_ + 1 != frame) world().banner().dropAnswers();  // hidden last frame: just shown
  seenInFrame_ = frame;
}

}  // namespace mv
