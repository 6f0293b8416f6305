// SaveWriter.cpp — the thread that owns the save file (or, in the synchronous mode, the caller).
// Needs SqliteBackend and std::thread.
#include "platform/save/SaveWriter.h"

#include <chrono>
#include <utility>

namespace mv {

namespace {

using Clock = std::chrono::steady_clock;

// Only the writer thread adds to these, so a plain load and store is enough.
void addTime(std::atomic<int64_t>& total, std::atomic<int64_t>& most, Clock::time_point start) {
  const int64_t nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count();
  total.store(total.load(std::memory_order_relaxed) + nanos, std::memory_order_relaxed);
  if (nanos > most.load(std::memory_order_relaxed)) most.store(nanos, std::memory_order_relaxed);
}

void bump(std::atomic<uint64_t>& count) {
  count.store(count.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}

// With the game running, checkpoint once the log holds about a megabyte and the writer has
// nothing waiting; only a writer that never gets idle (headless runs at full speed) is made
// to checkpoint between batches, so the log cannot grow without bound.
constexpr int kIdleCheckpointPages = 256;
constexpr int kBusyCheckpointPages = 4096;
}  // namespace

SaveWriter::SaveWriter(std::unique_ptr<SqliteBackend> backend, Mode mode)
    : backend_(std::move(backend)),
      mode_(mode),
      file_(backend_->file()),
      thread_(mode == Mode::Thread ? std::thread([this] { run(); }) : std::thread()) {}

SaveWriter::~SaveWriter() { close(Ending::Tidy); }

void SaveWriter::wake() {
  // Only a writer that sleeps is woken: one busy with the last frame finds this one when it
  // looks again, so the game thread makes no system call for it (the endless hour hands over
  // some 6,000 frames).
  if (work_.exchange(kWork, std::memory_order_acq_rel) == kAsleep) work_.notify_one();
}

bool SaveWriter::trySubmit(SaveBatch& frame) {
  if (mode_ == Mode::Synchronous) {
    writeNow(frame);
    return true;
  }
  std::unique_lock lock(mutex_, std::try_to_lock);
  if (!lock.owns_lock() || !incoming_.empty()) return false;
  std::swap(incoming_, frame);  // the writer's last emptied list comes back for reuse
  lock.unlock();
  wake();
  return true;
}

void SaveWriter::submit(SaveBatch& frame) {
  if (mode_ == Mode::Synchronous) {
    writeNow(frame);
    return;
  }
  std::unique_lock lock(mutex_);
  incoming_.append(std::move(frame));
  lock.unlock();
  wake();
}

void SaveWriter::flush() {
  if (mode_ == Mode::Synchronous) {
    SaveBatch nothing;  // all was written at the hand-over; a failed write is tried once more
    writeNow(nothing);
    return;
  }
  if (!thread_.joinable()) return;
  std::unique_lock lock(mutex_);
  const uint64_t ticket = ++flushesAsked_;
  wake();
  served_.wait(lock, [&] { return flushesServed_ >= ticket; });
}

void SaveWriter::call(const std::function<void(SqliteBackend*)>& task) {
  if (mode_ == Mode::Synchronous) {
    SaveBatch nothing;  // what was handed over first, as on the writer thread
    if (open_) writeNow(nothing);
    task(open_ && !vanished_ ? backend_.get() : nullptr);
    return;
  }
  if (!thread_.joinable()) {
    task(nullptr);
    return;
  }
  std::unique_lock lock(mutex_);
  task_ = &task;
  const uint64_t ticket = ++flushesAsked_;
  wake();
  served_.wait(lock, [&] { return flushesServed_ >= ticket; });
}

void SaveWriter::requestCheckpoint() {
  if (mode_ == Mode::Synchronous) {
    checkpointAsked_ = true;
    SaveBatch nothing;
    writeNow(nothing);
    return;
  }
  {
    std::lock_guard lock(mutex_);
    checkpointAsked_ = true;
  }
  wake();
}

void SaveWriter::close(Ending ending) {
  if (mode_ == Mode::Synchronous) {
    if (!open_) return;
    SaveBatch nothing;  // the writer thread's last round: a failed write is tried once more
    writeNow(nothing, true);
    open_ = false;
    if (!carried_.empty()) noteLost();
  } else {
    if (!thread_.joinable()) return;
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake();
    thread_.join();
  }
  if (ending == Ending::AsIfKilled) backend_->keepWalOnClose();
  backend_.reset();
}

std::vector<std::string> SaveWriter::takeMessages(std::vector<SaveProblem>* problems) {
  std::lock_guard lock(mutex_);
  hasMessages_.store(false, std::memory_order_release);
  if (problems) problems->insert(problems->end(), problems_.begin(), problems_.end());
  problems_.clear();
  return std::exchange(messages_, {});
}

void SaveWriter::note(std::string line, std::optional<SaveProblem::Kind> problem, std::string detail) {
  std::lock_guard lock(mutex_);
  messages_.push_back(std::move(line));
  if (problem) problems_.push_back(SaveProblem{*problem, file_, {}, std::move(detail)});
  hasMessages_.store(true, std::memory_order_release);
}

void SaveWriter::run() {
  SaveBatch taken;  // swapped with incoming_, so both keep their capacity
  for (;;) {
    // Asleep only if nothing arrived since the last look; a wake in between is seen here.
    int nothingNew = kIdle;
    if (work_.compare_exchange_strong(nothingNew, kAsleep, std::memory_order_acq_rel)) work_.wait(kAsleep);
    // Cleared before looking, so whatever arrives from now on makes the next round.
    work_.store(kIdle, std::memory_order_release);

    std::unique_lock lock(mutex_);
    std::swap(taken, incoming_);
    const uint64_t flushes = flushesAsked_;
    const bool checkpointNow = std::exchange(checkpointAsked_, false);
    const bool stopNow = stopping_;
    const auto* task = std::exchange(task_, nullptr);
    lock.unlock();

    // Every frame waiting goes into one transaction: the file moves from one whole frame to a
    // later whole frame, never to a mix.
    carried_.append(std::move(taken));
    // The last round looks at the path even with nothing to write: a save removed meanwhile
    // is made again before the game ends.
    if (!carried_.empty() || vanished_ || stopNow) {
      carried_.compact();
      writeCarried();
    }
    if (task) (*task)(vanished_ ? nullptr : backend_.get());

    const int pages = backend_->walPages();
    lock.lock();
    const bool idle = incoming_.empty();
    lock.unlock();
    if ((checkpointNow || pages >= (idle ? kIdleCheckpointPages : kBusyCheckpointPages)) && pages > 0) {
      checkpoint();
    }

    lock.lock();
    flushesServed_ = flushes;
    served_.notify_all();
    if (stopNow && incoming_.empty()) {
      lock.unlock();
      if (!carried_.empty()) noteLost();
      return;
    }
  }
}

void SaveWriter::noteLost() {
  // The last try failed too: say plainly what the player loses, not "retried".
  note("save store: closing '" + backend_->file().string() + "' with " +
       std::to_string(carried_.changes.size()) + (carried_.changes.size() == 1 ? " change" : " changes") +
       " that could not be written; they are lost",
       SaveProblem::Kind::ChangesLost);
}

// The synchronous mode: one round of run() on the caller's thread, for the frames in `frame`
// (left empty). Nothing is ever waiting behind it, so the writer counts as idle.
void SaveWriter::writeNow(SaveBatch& frame, bool last) {
  if (!open_) {  // as with the thread stopped: taken over, never written
    incoming_.append(std::move(frame));
    return;
  }
  carried_.append(std::move(frame));
  if (!carried_.empty() || vanished_ || last) {
    carried_.compact();
    writeCarried();
  }
  const int pages = backend_->walPages();
  if ((std::exchange(checkpointAsked_, false) || pages >= kIdleCheckpointPages) && pages > 0) checkpoint();
}

bool SaveWriter::stillThere() {
  // One stat before every transaction (the writer's thread, a microsecond beside the
  // transaction's tens): not a single write goes into a file that was moved away.
  if (!vanished_ && backend_->stillAtItsPath()) return true;
  const bool first = !vanished_;
  if (first) {
    // What the file held and what is still to come: the new file gets all of it.
    SaveBatch all = backend_->everything();
    all.append(std::move(carried_));
    carried_ = std::move(all);
    carried_.compact();
    vanished_ = true;
  }
  backend_->releaseLock();
  std::vector<std::string> lines;
  std::vector<SaveProblem> problems;
  SqliteBackend::Opened opened = SqliteBackend::open(
      file_, [&](std::string_view l) { lines.emplace_back(l); }, [&](const SaveProblem& p) { problems.push_back(p); });
  if (!opened.backend) {
    if (first) {
      note("save store: '" + file_.string() + "' was removed or moved away while the game ran and cannot be made " +
               "again (" + (lines.empty() ? std::string("no reason given") : lines.back()) +
               "); the values stay in memory and it is tried again",
           SaveProblem::Kind::WriteFailed, problems.empty() ? std::string() : problems.back().detail);
    }
    return false;
  }
  // The clients' tables go into the new file too (their rows are in carried_ with the values).
  for (const auto& [handle, table] : backend_->keptTables()) opened.backend->keepTable(table, handle);
  backend_->keepWalOnClose();  // nothing more goes into a file that is elsewhere now
  backend_ = std::move(opened.backend);
  vanished_ = false;
  for (std::string& l : lines) note(std::move(l));
  note("save store: '" + file_.string() + "' was removed or moved away while the game ran; the whole progress " +
           "is written into a new file there",
       SaveProblem::Kind::Recreated);
  return true;
}

void SaveWriter::writeCarried() {
  if (!stillThere()) {
    behind_.store(true, std::memory_order_release);
    return;
  }
  if (carried_.empty()) return;
  const Clock::time_point start = Clock::now();
  const auto failure = backend_->apply(carried_);
  addTime(transactionNanos_, transactionNanosMax_, start);
  bump(transactions_);
  behind_.store(failure.has_value(), std::memory_order_release);
  if (failure) {
    bump(failedTransactions_);
    // Once per kind: a full disk fails every frame and would flood the log.
    if (reportedFailures_.insert(failure->code).second) {
      note("save store: writing '" + backend_->file().string() + "' failed (" + failure->message +
           "); the values stay in memory and saving is retried with the next frame",
           SaveProblem::Kind::WriteFailed, failure->message);
    }
    return;
  }
  if (carried_.durable) bump(syncedTransactions_);
  if (carried_.lastCommit != 0) savedCommit_.store(carried_.lastCommit, std::memory_order_release);
  carried_.reset();  // keeps the capacity for the next transaction
  if (!reportedFailures_.empty()) {
    reportedFailures_.clear();
    note("save store: writing '" + backend_->file().string() + "' works again; everything is saved",
         SaveProblem::Kind::WritesAgain);
  }
}

void SaveWriter::checkpoint() {
  const Clock::time_point start = Clock::now();
  const auto failure = backend_->checkpoint();
  addTime(checkpointNanos_, checkpointNanosMax_, start);
  bump(checkpoints_);
  if (!failure) {
    reportedCheckpoints_.clear();  // the next failure is news again
    return;
  }
  // Nothing is lost: the log keeps every frame until a checkpoint succeeds.
  if (reportedCheckpoints_.insert(failure->code).second) {
    note("save store: checkpoint of '" + backend_->file().string() + "' failed (" + failure->message +
         "); the log keeps everything and it is tried again later");
  }
}

SaveFigures SaveWriter::figures() const noexcept {
  constexpr auto relaxed = std::memory_order_relaxed;
  SaveFigures out;
  out.savedCommit = savedCommit();
  out.transactions = transactions_.load(relaxed);
  out.syncedTransactions = syncedTransactions_.load(relaxed);
  out.failedTransactions = failedTransactions_.load(relaxed);
  out.checkpoints = checkpoints_.load(relaxed);
  out.transactionNanos = transactionNanos_.load(relaxed);
  out.transactionNanosMax = transactionNanosMax_.load(relaxed);
  out.checkpointNanos = checkpointNanos_.load(relaxed);
  out.checkpointNanosMax = checkpointNanosMax_.load(relaxed);
  return out;
}

}  // namespace mv
