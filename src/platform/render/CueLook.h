// CueLook.h — a cue about an object, with the object's place, colours and size taken from its
// look (its Shape, or the first one among its children), so the effects can break it apart in
// its own colours after the object itself is gone.
#pragma once

#include "platform/core/Cue.h"

namespace mv {

class GameObject;

/// A cue of `kind` at `o`'s place, in the colours and the size of its look (none: ordinary).
Cue cueLooking(CueKind kind, const GameObject& o);

}  // namespace mv
