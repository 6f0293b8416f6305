// SaveProblem.h — the save store's problems the player must know about, as data: what happened,
// to which file, where a file went. The log lines say the same in words for the log; this is for
// a front end that tells the player in its own words (on screen, on standard error). Problems
// that cost nothing (a slower journal, a failed checkpoint the log covers) are log lines only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace mv {

struct SaveProblem {
  enum class Kind : uint8_t {
    MovedAside,        ///< `file` was not a readable store or damaged: moved to `movedTo`, a fresh store begins
    NotSaved,          ///< `file` cannot be used: progress is kept in memory only
    ChangedElsewhere,  ///< unusable at start, and written by another game since: memory only
    NowSaved,          ///< unusable at start, writable now: the whole session is saved there
    WriteFailed,       ///< a write failed; the values stay in memory and it is retried
    WritesAgain,       ///< writing works again after a failure; everything is saved
    ChangesLost,       ///< the store closed with changes that could not be written
    ReadIncomplete,    ///< `file` could not be read completely (I/O errors): the game plays on what
                       ///< was read (`kept` values) and never writes the file
    InUse,             ///< another running game has `file`: this one plays on in memory, never writes it
    Recreated,         ///< `file` vanished or was moved while the game ran: written anew, whole
  };
  Kind kind = Kind::NotSaved;
  std::filesystem::path file;     ///< the save file
  std::filesystem::path movedTo;  ///< where the unreadable file went; empty when it was not moved
  std::string detail;             ///< why, in the system's or SQLite's words; may be empty
  /// MovedAside of a damaged store: the values whose checksums held, which the fresh store
  /// starts with, and the values read that were dropped. Both 0 for a file that was no store.
  std::size_t kept = 0;
  std::size_t dropped = 0;
};

/// Receives each problem once, on the thread that owns the store, right after its log line.
using SaveProblems = std::function<void(const SaveProblem&)>;

}  // namespace mv
