// Panel.cpp
#include "platform/ui/Panel.h"

#include "platform/core/World.h"

namespace mv {

// Reported on every update, with the object's sequence number to identify the panel.
void Panel::update() { world().banner().panelShows(gameObject().sequence()); }

}  // namespace mv
