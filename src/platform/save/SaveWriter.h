// SaveWriter.h — the thread that owns the save file: it writes the frames the game hands over
// and checkpoints the write-ahead log, so no disk wait ever lands in a frame. Where no thread
// can be started (WebAssembly without threads), the synchronous mode does the same work on
// the caller's thread instead, each hand-over written at once.
// Needs SqliteBackend and std::thread.
#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/save/SaveBatch.h"
#include "platform/save/SaveFigures.h"
#include "platform/save/SaveProblem.h"
#include "platform/save/SqliteBackend.h"

namespace mv {

class SaveWriter {
 public:
  /// How close() leaves the file.
  enum class Ending {
    Tidy,        ///< checkpoint and remove the write-ahead log
    AsIfKilled,  ///< leave the write-ahead log exactly as a killed process would
  };

  /// Who writes.
  enum class Mode {
    Thread,       ///< a thread of its own; hand-overs never wait for the disk
    Synchronous,  ///< the caller: every hand-over is written before it returns
  };
#ifdef __EMSCRIPTEN__
  static constexpr Mode kDefaultMode = Mode::Synchronous;  // no threads in the browser build
#else
  static constexpr Mode kDefaultMode = Mode::Thread;
#endif

  /// Owns `backend` from now on. Mode::Thread starts the writer thread and throws
  /// std::system_error if it can't.
  explicit SaveWriter(std::unique_ptr<SqliteBackend> backend, Mode mode = kDefaultMode);
  /// True when it writes on a thread of its own (false: in the caller's call, the browser's way).
  bool threaded() const noexcept { return mode_ == Mode::Thread; }
  /// Writes everything handed over, then closes tidily.
  ~SaveWriter();
  SaveWriter(const SaveWriter&) = delete;
  SaveWriter& operator=(const SaveWriter&) = delete;

  // trySubmit() leaves `frame` with the writer's emptied list in exchange, so steady frames
  // allocate nothing. It returns false, `frame` untouched, while the writer is still behind or
  // holds the hand-over point; the caller folds later frames in and tries again.

  /// Takes over `frame` if the writer has taken all before it; never waits.
  bool trySubmit(SaveBatch& frame);
  /// Takes over `frame` in any case, waiting the microseconds the writer may hold the lock.
  void submit(SaveBatch& frame);
  /// Blocks until all handed over so far was written, or retried once more and failed (logged).
  void flush();
  /// Runs `task` where the file is written (the writer thread, or here in the synchronous mode),
  /// after everything handed over so far, and waits for it. It gets the file's backend, or null
  /// while there is no file to write (it vanished and could not be made again). For rare work
  /// only (a client's table at its start): the frames wait while it runs.
  void call(const std::function<void(SqliteBackend*)>& task);
  /// Asks for a checkpoint as soon as the writer has nothing to write.
  void requestCheckpoint();
  /// Writes what was handed over, stops the thread and closes the file; later calls do nothing.
  void close(Ending ending);
  /// True when log lines wait to be taken; cheap enough for every frame.
  bool hasMessages() const noexcept { return hasMessages_.load(std::memory_order_acquire); }
  /// The log lines the writer produced since the last call, oldest first; the problems among
  /// them (see SaveProblem) are added to `problems` in the same step, or dropped without one.
  std::vector<std::string> takeMessages(std::vector<SaveProblem>* problems = nullptr);
  /// The commit number of the last frame written to the file; one atomic load.
  uint64_t savedCommit() const noexcept { return savedCommit_.load(std::memory_order_acquire); }
  /// Whether something handed over is not in the file: the last write failed, or the file is
  /// gone and could not be made again. One atomic load.
  bool behind() const noexcept { return behind_.load(std::memory_order_acquire); }
  /// Counts and times of the writer's work so far (each field read on its own, not as one).
  SaveFigures figures() const noexcept;

 private:
  void wake();
  void run();
  void writeCarried();
  bool stillThere();
  void checkpoint();
  void writeNow(SaveBatch& frame, bool last = false);
  void noteLost();
  void note(std::string line, std::optional<SaveProblem::Kind> problem = std::nullopt, std::string detail = {});

  std::unique_ptr<SqliteBackend> backend_;
  const Mode mode_;
  bool open_ = true;  // Mode::Synchronous: until close()

  std::mutex mutex_;                // the hand-over point: guards everything down to messages_
  std::condition_variable served_;  // flush() waits here for the writer
  SaveBatch incoming_;              // frames handed over and not yet taken by the writer
  uint64_t flushesAsked_ = 0;
  uint64_t flushesServed_ = 0;
  const std::function<void(SqliteBackend*)>* task_ = nullptr;  // call()'s, until it is served
  bool checkpointAsked_ = false;
  bool stopping_ = false;
  std::vector<std::string> messages_;
  std::vector<SaveProblem> problems_;

  // The writer sleeps on this. Raising it is one exchange, and a futex wake only when the writer
  // sleeps, so the game thread never waits on anything the writer could be holding while
  // descheduled, and a busy writer costs it no system call.
  // kIdle: nothing new; kWork: something arrived; kAsleep: the writer waits for a wake
  static constexpr int kIdle = 0, kWork = 1, kAsleep = 2;
  std::atomic<int> work_{kIdle};
  std::atomic<bool> hasMessages_{false};
  std::atomic<bool> behind_{false};

  // Only the writer thread touches these (the caller, in the synchronous mode).
  SaveBatch carried_;                  // not written yet, or failed and waiting for a retry
  std::set<int> reportedFailures_;     // write result codes logged since the last success
  std::set<int> reportedCheckpoints_;  // checkpoint result codes logged, once each
  // The path is looked at (one stat) before every transaction: a save whose folder was
  // removed or renamed is written anew, whole, at its path.
  bool vanished_ = false;  // carried_ holds the whole store, for a new file at the path
  std::filesystem::path file_;

  // Written by the writer thread only, read by anyone.
  std::atomic<uint64_t> savedCommit_{0};
  std::atomic<uint64_t> transactions_{0};
  std::atomic<uint64_t> syncedTransactions_{0};
  std::atomic<uint64_t> failedTransactions_{0};
  std::atomic<uint64_t> checkpoints_{0};
  std::atomic<int64_t> transactionNanos_{0};
  std::atomic<int64_t> transactionNanosMax_{0};
  std::atomic<int64_t> checkpointNanos_{0};
  std::atomic<int64_t> checkpointNanosMax_{0};

  std::thread thread_;  // last, so it starts once everything above exists
};

}  // namespace mv
