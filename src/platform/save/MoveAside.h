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

// The new name is `<file>.unreadable-<YYYYMMDD-HHMMSS>`, with `-2`, `-3`, ... appended when that
// is taken; SQLite's companions (-wal, -shm, -journal) follow under the new name plus their
// suffix. No existing file is ever replaced and nothing is deleted.

/// Moves `file` and its companions to a fresh `.unreadable-<timestamp>` name.
MovedAside moveAside(const std::filesystem::path& file);

}  // namespace mv
