// Demo.h — what `morvalon` shows when there is no display: a short run, told in text and pictures.
#pragma once

#include <iosfwd>

#include "app/Game.h"
#include "app/Options.h"

namespace mv {
/// The options of a game played for real (the window, the demo): the player's save and settings,
/// notifications through the desktop.
GameOptions playOptions(const ProgramOptions& options);
/// Boots the main menu on a temporary copy of the player's save (the save itself is never
/// written), flies a minute of "EndlessSpace" and reports; the pictures go beside the save.
int runDemo(const ProgramOptions& options, std::ostream& out);
}  // namespace mv
