// SaveLock.h — one game at a time on a save: an advisory lock on a file beside it
// (`save.db.lock`), held while the store has the save open. The kernel drops it with the
// process, so a killed game never leaves a stale lock. Needs POSIX open file description
// locks (Linux); in the browser the page keeps one game per tab itself and the lock is a no-op.
#pragma once

#include <filesystem>
#include <string>

namespace mv {

class SaveLock {
 public:
  enum class State {
    Held,         ///< this store has the save to itself
    TakenByOther, ///< another running game holds it: that game writes the save, this one must not
    Unavailable,  ///< no lock could be made (a read-only folder, a file system without locks)
  };

  SaveLock() = default;
  /// Tries to take the lock for the save `file`, never waiting.
  static SaveLock take(const std::filesystem::path& file);
  ~SaveLock();
  SaveLock(SaveLock&& other) noexcept;
  SaveLock& operator=(SaveLock&& other) noexcept;
  SaveLock(const SaveLock&) = delete;
  SaveLock& operator=(const SaveLock&) = delete;

  State state() const noexcept { return state_; }
  /// Why the lock is Unavailable, in the system's words; empty otherwise.
  const std::string& reason() const noexcept { return reason_; }
  /// The lock file of the save `file`.
  static std::filesystem::path fileFor(const std::filesystem::path& file);

 private:
  int fd_ = -1;
  State state_ = State::Unavailable;
  std::string reason_;
};

}  // namespace mv
