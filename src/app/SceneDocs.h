// SceneDocs.h — the list of every scene's named objects and every button's wiring, made from
// the scene files themselves so the documentation cannot drift from the data.
#pragma once

#include <iosfwd>

#include "platform/core/Assets.h"

namespace mv {
/// Writes docs/scenes.md's text for every scene in the assets folder; false if one cannot be read.
bool describeScenes(Assets& assets, std::ostream& out, std::string& error);
}  // namespace mv
