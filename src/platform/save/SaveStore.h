// SaveStore.h — the game's saved values: 32-bit integers under case-sensitive text keys.
// Reads and writes touch only memory; commit() at the end of a frame hands the frame's changes
// to a writer thread that owns the SQLite file. Needs SaveWriter (SQLite) for open().
// Single-threaded: the game thread alone calls a store. The log callback given to open() is
// called on that thread too (during open(), commit(), flush(), abandon() and the destructor)
// and must outlive the store.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/LookupCache.h"
#include "platform/save/FoldedBatch.h"
#include "platform/base/KeyHash.h"
#include "platform/save/SaveBatch.h"
#include "platform/save/SaveFigures.h"
#include "platform/save/SaveProblem.h"
#include "platform/save/SaveTable.h"

namespace mv {

class SaveWriter;

class SaveStore {
 public:
  /// Tells whether a key holds something the player must never lose once it was saved.
  using KeyTest = std::function<bool(std::string_view key)>;

  /// The value under `key`, or `fallback` when the key is absent.
  int32_t read(std::string_view key, int32_t fallback) const;
  /// Sets `key`; it is written at the next commit only if the value changed or was absent.
  void write(std::string_view key, int32_t value);
  /// Whether `key` holds a value.
  bool has(std::string_view key) const;
  /// Deletes `key`; removing an absent key is no error and no change.
  void remove(std::string_view key);
  /// Deletes every key.
  void clear();
  /// End of frame: hands this frame's changes to the writer as one transaction; no change, no file touched.
  void commit();
  /// Blocks until everything committed so far is on disk (or its write failed and was logged).
  void flush();
  /// Before the game ends: commits, writes everything and says whether it all reached the
  /// file. False when a write failed (a full disk) or the file could not be used and trying it
  /// again failed too; then calling it again tries once more. A store that never had a file,
  /// or must not write the one it found (told when it opened), counts as saved.
  bool saveNow();
  /// At scene loads and pauses: lets the writer fold its write-ahead log into the database. A
  /// store that could not use its file when it opened tries the file again here.
  void quietMoment();
  /// Ends as a kill would: committed frames are written, the rest dropped; then memory-only.
  void abandon();
  /// Every key and its value, sorted by key (bytewise).
  std::vector<std::pair<std::string, int32_t>> entries() const;
  /// Whether commits reach a file (false for memory() and when the file could not be used).
  bool persistent() const noexcept { return writer_ != nullptr; }
  /// Counts every change of a value, every new and every removed key: a reader that sees the
  /// same number again sees the same store, without a look-up.
  uint64_t edits() const noexcept { return edits_; }
  /// How many commits carried a change; frames without one do not count.
  uint64_t commitCount() const noexcept { return commits_; }
  /// How many of those are in the file: the commitCount() of the last frame written (one load).
  uint64_t savedCount() const noexcept;
  /// The writer's counts and times so far (all zero for a store without a file).
  SaveFigures figures() const noexcept;

  // Durable keys: the game says which keys are flags (ownership, rewards, selections). A frame
  // that writes or removes one is synced to the disk when written, so it survives a power cut;
  // frames that change only counts (money, score, ammunition) skip the sync and may lose their
  // last fraction of a second to one. The test runs once per key when the key enters the store,
  // never per frame.

  /// Sets the test for durable keys (none: no key is); applies to the keys held already too.
  void setDurableKeys(KeyTest isDurable);
  /// Whether `key` counts as durable under the current test.
  bool durable(std::string_view key) const;

  // A client's table (SaveTable.h): kept in the save file beside the values, its rows put and
  // removed like values, into this frame's changes, and written with them in one transaction.

  /// Makes the table in the file where it is missing, then reads and clears its rows, in one
  /// transaction, and keeps it from then on (waits for the writer: for a client's start). The
  /// handle it gives names the table for putRow() and removeRow() in any case; rows for a table
  /// that is not kept are not written. A store without a file gives the table to the file it
  /// may still get (quietMoment()), and to the new one when the file vanishes.
  SaveTableOpened keepTable(const SaveTable& table);
  /// Writes `row` (a new identifier, or one to replace) into `table` at the next commit.
  void putRow(uint32_t table, SaveRow row);
  /// Deletes row `id` of `table` at the next commit; an absent row is no error.
  void removeRow(uint32_t table, int64_t id);

  /// Hands the game-thread time of every commit() from now on to `sink`, in nanoseconds (for
  /// the benchmarks); an empty function stops it. Costs nothing while unset.
  void timeCommits(std::function<void(int64_t nanos)> sink);

  /// A store that keeps everything in memory only.
  static std::unique_ptr<SaveStore> memory();
  /// The store saved in `file` (folder created as needed); problems are logged, then it runs in memory.
  /// Those the player must know also go to `problems`, each right after its log line, on the
  /// same thread and as long as the store lives (open() included).
  static std::unique_ptr<SaveStore> open(const std::filesystem::path& file,
                                         std::function<void(std::string_view)> log, SaveProblems problems = {});
  /// $XDG_DATA_HOME/morvalon/save.db when XDG_DATA_HOME is absolute, else ~/.local/share/morvalon/save.db.
  static std::filesystem::path defaultLocation();

  /// A clean close: commits pending changes and waits until they are on disk.
  ~SaveStore();
  SaveStore(const SaveStore&) = delete;
  SaveStore& operator=(const SaveStore&) = delete;

 private:
  // A value and, when it changed in the current frame, where that change sits in pending_:
  // a second write in the same frame then updates the change instead of adding one.
  struct Slot {
    int32_t value = 0;
    uint32_t change = 0;  // index into pending_.changes, valid while frame == frame_
    uint64_t frame = 0;
    bool durable = false;  // the key is a flag: a frame changing it is synced
  };
  using Values = KeyMap<Slot>;

  SaveStore(std::unique_ptr<SaveWriter> writer, std::function<void(std::string_view)> log);
  void commitNow();
  void dropPending();
  void handOverNow();
  void passOnMessages();
  void retryFile();

  Values values_;
  mutable LookupCache<const Values> lookups_;  // reads; forgotten when a key is erased
  LookupCache<Values> writes_;
  SaveBatch pending_;     // this frame's changes, not committed yet
  FoldedBatch outgoing_;  // committed frames the writer has not taken yet (busy, or handed lately)
  static constexpr std::chrono::milliseconds kHandOverEvery{2};
  std::chrono::steady_clock::time_point handedAt_{};
  uint64_t frame_ = 1;    // advances whenever pending_ is committed or dropped
  std::unique_ptr<SaveWriter> writer_;
  std::function<void(std::string_view)> log_;
  SaveProblems problems_;
  uint64_t commits_ = 0;
  uint64_t edits_ = 0;
  KeyTest isDurable_;
  std::function<void(int64_t)> commitTimer_;
  // Opened without a usable file: where to try again, and what the file held when it opened
  // (a file that changed since was written by someone else and is never overwritten).
  std::filesystem::path retry_;
  std::vector<std::pair<std::string, int32_t>> foundAtOpen_;
  // The clients' tables by handle, with their rows as this session left them (for a file the
  // store gets only later, which is written whole).
  struct Table {
    SaveTable table;
    bool usable = true;  // false: refused; its rows are not written
    std::map<int64_t, std::vector<SaveCell>> rows;
  };
  std::vector<Table> tables_;
  void changeRow(uint32_t table, int64_t id, std::optional<std::vector<SaveCell>> cells);
};

}  // namespace mv
