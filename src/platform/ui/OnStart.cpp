// OnStart.cpp — a scene's opening operations, run as its object starts.
#include "platform/ui/OnStart.h"

namespace mv {

void OnStart::start() { runActions(world(), actions, gameObject().name()); }

}  // namespace mv
