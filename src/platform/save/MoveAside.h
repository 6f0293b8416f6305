// MoveAside.h — moving a save file that cannot be read out of the way, keeping every byte.
// Needs POSIX (renameat2 or link, for a move that never replaces an existing file).
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

namespace mv {

/// Where moveAside() put the file, or why it could not.
struct MovedAside {
  std::filesystem::path to;  ///< the file's new name; empty when it was not moved
  std::error_code error;     ///< set when the file (or one of its companions) was not moved
};

/// Moves `file` to `<file>.unreadable-<YYYYMMDD-HHMMSS>[-N]`, together with its SQLite companions
/// (-wal, -shm, -journal) under the same new name plus their suffix. The name is chosen so that
/// no existing file is ever replaced; nothing is deleted.
MovedAside moveAside(const std::filesystem::path& file);

}  // namespace mv
