// HideAfter.cpp
#include "platform/ui/HideAfter.h"

#include "platform/core/World.h"

namespace mv {

// Notes the real time at start, then deactivates the object on the first update that reaches the
// configured span.
void HideAfter::start() { startedAt_ = world().time().realNow(); }

void HideAfter::update() {
  if (done_) return;
  if (world().time().realNow() - startedAt_ < secondsToNanos(seconds.value)) return;
  done_ = true;
  gameObject().setActive(false);
}

}  // namespace mv
