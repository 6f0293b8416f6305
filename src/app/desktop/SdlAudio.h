// SdlAudio.h — the sound effects through the computer's sound device (SDL2).
#pragma once

#include <functional>   // Required for: std::function
#include <memory>       // Required for: std::unique_ptr
#include <string_view>  // Required for: std::string_view

#include "platform/audio/Sounds.h"

namespace mv {

/// Opens the default sound device (mono, 48000 samples a second unless the device wants another
/// rate) and returns the sounds that play on it; the device's thread pulls from the mixer.
/// Without a usable device it says so in one line on `log` (and nothing reaches standard error)
/// and returns the silent, recording sounds instead, so the game plays on. The device is closed when the result is destroyed;
/// destroy it before SDL_Quit() when the window shares SDL (after it the device is already gone,
/// and the destruction is still safe).
std::unique_ptr<Sounds> openSdlAudio(std::function<void(std::string_view)> log);

/// Runs `body` with standard error caught, then passes on everything it wrote there except the
/// sound libraries' chatter (ALSA reports each probe of a missing card in lines of its own,
/// "ALSA lib …"). Standard error is back in place when this returns, also when `body` throws.
/// openSdlAudio() opens the device inside it.
void quietSoundLibraries(const std::function<void()>& body);

}  // namespace mv
