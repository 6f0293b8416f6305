// WebPlay.h — the game in a web page: the desktop window's front end (GameWindow over SDL's
// Emscripten video and audio) driven by the browser's frames instead of a loop of its own, the
// save kept on the browser's storage, and the page told what it must show.
#pragma once

#include <ostream>  // Required for: std::ostream

#include "app/Options.h"

namespace mv {

/// Boots the main menu in the page's canvas and hands the frames to the browser
/// (emscripten_set_main_loop): it does not return, the game goes on in the browser's frames;
/// only when it cannot start it returns the exit status (after the reason on standard error).
int playInPage(const ProgramOptions& options, std::ostream& out);

}  // namespace mv
