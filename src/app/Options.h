// Options.h — what the program is started with, whatever it goes on to do (play in the window,
// show the demo, run a scenario script): the assets, the save, the random seed and the log file.
#pragma once

#include <cstdint>     // Required for: uint64_t
#include <filesystem>  // Required for: std::filesystem::path
#include <optional>    // Required for: std::optional

namespace mv {

struct ProgramOptions {
  std::filesystem::path assets;
  /// none: the player's own save in the window and the demo; a fresh temporary save in the
  /// headless runner, removed at the end
  std::optional<std::filesystem::path> save;
  std::optional<uint64_t> seed;
  std::optional<std::filesystem::path> logFile;  ///< also write the debug log here
  /// A scenario script's frames play the effects they ask for (the runner's --effects): their
  /// cues are taken, the effects aged and drawn into shots. Off, nothing listens for cues.
  bool effects = false;
  /// The only folder a script's `shot` writes into (the runner's --shots); none: the working folder.
  std::optional<std::filesystem::path> shots;
};

}  // namespace mv
