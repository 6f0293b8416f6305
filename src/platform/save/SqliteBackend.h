// SqliteBackend.h — the save store's SQLite file: opening it (moving aside a file that is not a
// readable store or whose checksums do not hold), loading its rows and writing batches, each in
// one transaction with the checksums that go with it (SaveChecksum.h).
// Needs SQLite 3.24 or newer. One thread at a time uses an instance: the opener, then the writer.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/KeyHash.h"
#include "platform/save/KeptTables.h"
#include "platform/save/SaveBatch.h"
#include "platform/save/SaveChecksum.h"
#include "platform/save/SaveLock.h"
#include "platform/save/SaveProblem.h"
#include "platform/save/SaveTable.h"

struct sqlite3;
struct sqlite3_stmt;

namespace mv {

/// Receives one plain text line per event worth telling the player or the log.
using SaveLog = std::function<void(std::string_view)>;

/// A failed SQLite call.
struct SqliteError {
  int code = 0;         ///< primary SQLite result code (SQLITE_FULL, SQLITE_BUSY, ...): the kind
  std::string message;  ///< what failed, readable, for a log line
};

class SqliteBackend {
 public:
  /// What open() found.
  struct Opened {
    std::unique_ptr<SqliteBackend> backend;                ///< null when nothing can be saved
    std::vector<std::pair<std::string, int32_t>> entries;  ///< the rows the file held, by key
    /// The entries were carried over from a damaged file but are not in the file now (the fresh
    /// one could not be written): the file holds no values.
    bool unwritten = false;
    /// This game must not write the file at all, not even later: another running game has it,
    /// or it could not be read whole (what it holds beyond `entries` would be lost).
    bool keepOff = false;
  };

  // open() creates the folder and the file as needed. A file that is not a readable store is
  // moved aside and replaced by a fresh one; one that cannot be used at all (permissions,
  // locked by another process) is left alone and the backend is null. Each such event is one
  // line through `log`, and those the player must know also go to `problems` after their line.
  // A cleanly closed store in a read-only folder still yields its entries.
  //
  // Checksums: a file whose checksums do not hold is moved aside like one that is not a store,
  // and the values whose own checksums hold are carried over into the fresh file (they are the
  // entries). A file written before the checksums is trusted and given them, in one transaction.

  /// Opens or creates the store at `file`; see above for what happens to files it cannot use.
  static Opened open(const std::filesystem::path& file, const SaveLog& log, const SaveProblems& problems = {});

  ~SqliteBackend();
  SqliteBackend(const SqliteBackend&) = delete;
  SqliteBackend& operator=(const SqliteBackend&) = delete;

  /// Writes the batch in one transaction; on failure nothing of it is written. A durable batch
  /// is synced to the disk before this returns (synchronous=FULL for its transaction); any
  /// other survives a killed game but may be undone by a power cut (synchronous=NORMAL).
  std::optional<SqliteError> apply(const SaveBatch& batch);
  /// Copies the write-ahead log into the database without waiting for readers (PASSIVE).
  std::optional<SqliteError> checkpoint();
  /// Pages in the write-ahead log not yet copied into the database, as of the last write.
  int walPages() const noexcept { return walPages_; }
  /// Closing leaves the write-ahead log as it is, the way a killed process leaves it.
  void keepWalOnClose();
  /// The database file.
  const std::filesystem::path& file() const noexcept { return file_; }
  /// Whether the path still names the file this backend writes (the folder was not removed or
  /// renamed, the file not deleted or replaced). One stat().
  bool stillAtItsPath() const;
  /// Everything the file holds as of the last transaction that succeeded, as one batch that
  /// writes it whole into another file (clears it first; durable).
  SaveBatch everything() const;
  /// Lets go of the save's lock (before a new file at the same path takes it).
  void releaseLock() { lock_ = SaveLock(); }
  /// Keeps a client's table in the file under `handle` (see KeptTables::keep); the rows of
  /// every batch applied from now on go into it in the batch's transaction.
  SaveTableOpened keepTable(const SaveTable& table, uint32_t handle) { return tables_.keep(db_, table, handle); }
  /// The clients' tables kept, with their handles (for a new file at the same path).
  std::vector<std::pair<uint32_t, SaveTable>> keptTables() const { return tables_.tables(); }

 private:
  SqliteBackend(sqlite3* db, std::filesystem::path file, SaveLock lock);
  /// Inside the open transaction: writes the row count and leaves the whole balance on one row.
  bool reseal();
  bool prepare();
  static int onWalCommit(void* self, sqlite3* db, const char* name, int pages);
  /// Inside an open transaction: writes the batch with its checksums and commits. On failure
  /// rolls back, the file and the sums alike.
  std::optional<SqliteError> writeAndCommit(const SaveBatch& batch);
  /// Puts the sums back as they were before the batch that failed.
  void forgetBatch();

  sqlite3* db_ = nullptr;
  std::filesystem::path file_;
  int walPages_ = 0;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* rollback_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* erase_ = nullptr;
  sqlite3_stmt* eraseAll_ = nullptr;
  sqlite3_stmt* setBalance_ = nullptr;
  sqlite3_stmt* setRows_ = nullptr;
  SaveLock lock_;
  // The file as opened, to tell it from whatever the path names later.
  uint64_t device_ = 0;
  uint64_t inode_ = 0;

  // What every row in the file adds to the store's sum (which is 0), so a transaction knows
  // what the rows it replaces took out of it without reading them back.
  // With the value, so the whole store can be written again elsewhere (everything()).
  struct Held : RowSum {
    int32_t value = 0;
  };
  KeyMap<Held> sums_;
  // The one row that holds the store's balance (every other row's is 0); empty when none does.
  std::string holder_;
  // The rows the file holds, as its count says.
  size_t rows_ = 0;
  // For rolling back a failed transaction: the sums before a clear, and each change's before.
  struct Undo {
    const std::string* key;  // the batch's key, or a row's in sums_ (the balance, undone first)
    std::optional<Held> before;
  };
  KeyMap<Held> cleared_;
  bool clearedNow_ = false;
  std::vector<Undo> undo_;
  std::vector<uint64_t> checksums_;  // the batch's new row checksums, by change
  KeptTables tables_;  // the clients' rows, written in the same transactions
};

}  // namespace mv
