// SetAside.h — a damaged file of the player's (the window's state, the settings) moved out of
// the way under a name beside it, so the game can start without it and nothing in it is lost.
#pragma once

#include <filesystem>    // Required for: std::filesystem::path
#include <system_error>  // Required for: std::error_code

namespace mv {

/// Where setAside() put the file; `to` empty when it stayed where it was, with the system's
/// reason in `error` (none: every name was taken).
struct SetAsideResult {
  std::filesystem::path to;
  std::error_code error;
};

/// Renames `file` to the first free one of FILE.bad, FILE.bad2, FILE.bad3, … FILE.bad99: every
/// damaged copy is kept, none replaces the one before.
SetAsideResult setAside(const std::filesystem::path& file);

}  // namespace mv
