// SaveStore.cpp — the in-memory side of the save store and its factories.
// Needs SaveWriter and SqliteBackend for stores backed by a file; the home folder is
// base/HomeFolder's, the one the settings and the window's state use.
#include "platform/save/SaveStore.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>  // Required for: std::getenv()
#include <system_error>

#include "platform/base/HomeFolder.h"
#include "platform/save/SaveWriter.h"
#include "platform/save/SqliteBackend.h"

namespace mv {
namespace fs = std::filesystem;

SaveStore::SaveStore(std::unique_ptr<SaveWriter> writer, std::function<void(std::string_view)> log)
    : writer_(std::move(writer)), log_(std::move(log)) {}

SaveStore::~SaveStore() {
  commit();
  if (writer_) {
    handOverNow();
    writer_->close(SaveWriter::Ending::Tidy);
    passOnMessages();
  }
}

int32_t SaveStore::read(std::string_view key, int32_t fallback) const {
  const auto* node = lookups_.find(values_, key);
  return node ? node->second.value : fallback;
}

bool SaveStore::has(std::string_view key) const { return lookups_.find(values_, key) != nullptr; }

void SaveStore::write(std::string_view key, int32_t value) {
  const uint32_t next = static_cast<uint32_t>(pending_.changes.size());
  // The game writes the same keys every frame (most of them unchanged): the lookup is the cost.
  if (auto* node = writes_.find(values_, key)) {
    Slot& slot = node->second;
    if (slot.value == value) return;
    ++edits_;
    slot.value = value;
    if (slot.durable) pending_.durable = true;
    if (slot.frame == frame_) {
      pending_.changes[slot.change].second = value;
      return;
    }
    slot.frame = frame_;
    slot.change = next;
    pending_.changes.emplace_back(node->first, value);
  } else {
    ++edits_;
    const bool flag = durable(key);
    const auto placed = values_.emplace(std::string(key), Slot{value, next, frame_, flag}).first;
    pending_.changes.emplace_back(placed->first, value);
    if (flag) pending_.durable = true;
  }
}

void SaveStore::remove(std::string_view key) {
  const auto it = values_.find(key);
  if (it == values_.end()) return;
  ++edits_;
  if (it->second.durable) pending_.durable = true;
  lookups_.forget();
  writes_.forget();
  // An earlier change of this frame to the same key may stay: the removal comes after it.
  pending_.changes.emplace_back(std::move(values_.extract(it).key()), std::nullopt);
}

void SaveStore::clear() {
  if (values_.empty() && pending_.changes.empty() && !pending_.clearsAll) return;
  ++edits_;
  lookups_.forget();
  writes_.forget();
  values_.clear();
  pending_.changes.clear();
  pending_.clearsAll = true;
  pending_.durable = true;  // takes every flag with it
}

void SaveStore::commit() {
  if (commitTimer_) [[unlikely]] {
    const auto start = std::chrono::steady_clock::now();
    commitNow();
    commitTimer_(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count());
    return;
  }
  commitNow();
}

void SaveStore::commitNow() {
  // The frame without a change: called several hundred thousand times a second in headless
  // runs, so it stays at a few compares.
  if (pending_.empty() && outgoing_.empty()) {
    if (writer_ && writer_->hasMessages()) passOnMessages();
    return;
  }
  if (!writer_) {
    ++commits_;
    dropPending();
    return;
  }
  if (!pending_.empty()) {
    ++commits_;
    ++frame_;
    pending_.lastCommit = commits_;
    outgoing_.add(pending_);
  }
  // A writer on a thread of its own is handed frames at most every kHandOverEvery of real time,
  // a durable change at once: at 60 frames a second that is every frame, while a headless run
  // folds a couple of milliseconds of frames into one hand-over and one wake of the writer.
  if (writer_->threaded() && !outgoing_.batch().durable) {
    const auto now = std::chrono::steady_clock::now();
    if (now - handedAt_ < kHandOverEvery) return;
    handedAt_ = now;
  }
  // Never wait for the writer here: while it is still busy with earlier frames, this one is
  // folded together with the next ones and goes over once it is free.
  writer_->trySubmit(outgoing_.batch());
  if (writer_->hasMessages()) passOnMessages();
}

void SaveStore::dropPending() {
  pending_.reset();  // keeps the capacity for the next frame
  ++frame_;
}

uint64_t SaveStore::savedCount() const noexcept { return writer_ ? writer_->savedCommit() : 0; }

SaveFigures SaveStore::figures() const noexcept { return writer_ ? writer_->figures() : SaveFigures{}; }

bool SaveStore::durable(std::string_view key) const { return isDurable_ && isDurable_(key); }

void SaveStore::setDurableKeys(KeyTest isDurable) {
  isDurable_ = std::move(isDurable);
  for (auto& [key, slot] : values_) slot.durable = durable(key);
}

SaveTableOpened SaveStore::keepTable(const SaveTable& table) {
  SaveTableOpened out;
  const auto handle = static_cast<uint32_t>(tables_.size());
  out.table = handle;
  tables_.push_back(Table{table, true, {}});
  if (std::string why = whyNoSaveTable(table); !why.empty()) {
    tables_.back().usable = false;
    out.state = SaveTableOpened::State::Refused;
    out.why = std::move(why);
    return out;
  }
  if (!writer_) return out;
  handOverNow();
  writer_->call([&](SqliteBackend* backend) {
    if (backend) out = backend->keepTable(table, handle);
  });
  tables_.back().usable = out.state == SaveTableOpened::State::Kept;
  passOnMessages();
  return out;
}

void SaveStore::putRow(uint32_t table, SaveRow row) { changeRow(table, row.id, std::move(row.cells)); }

void SaveStore::removeRow(uint32_t table, int64_t id) { changeRow(table, id, std::nullopt); }

void SaveStore::changeRow(uint32_t table, int64_t id, std::optional<std::vector<SaveCell>> cells) {
  if (table >= tables_.size()) {
    if (log_) log_("save store: no table has the handle " + std::to_string(table) + "; a row for it is not saved");
    return;
  }
  Table& t = tables_[table];
  if (!t.usable) return;  // told when it was refused
  if (cells) {
    if (std::string why = whyCellsDoNotFit(t.table, *cells); !why.empty()) {
      if (log_) log_("save store: " + why + " is not saved");
      return;
    }
    t.rows.insert_or_assign(id, *cells);
  } else {
    t.rows.erase(id);
  }
  if (writer_) pending_.rows.push_back({table, id, std::move(cells)});
}

void SaveStore::timeCommits(std::function<void(int64_t nanos)> sink) { commitTimer_ = std::move(sink); }

void SaveStore::handOverNow() {
  if (!outgoing_.empty()) writer_->submit(outgoing_.batch());
}

void SaveStore::flush() {
  if (!writer_) return;
  handOverNow();
  writer_->flush();
  passOnMessages();
}

bool SaveStore::saveNow() {
  commit();
  if (!writer_ && !retry_.empty() && commits_ > 0) retryFile();
  if (!writer_) return retry_.empty() || commits_ == 0;
  flush();
  return !writer_->behind();
}

void SaveStore::quietMoment() {
  if (writer_) {
    // Frames still waiting here (the writer was busy at their commit) go over first, so the
    // checkpoint folds in every frame committed so far, not just those the writer happened to take.
    handOverNow();
    writer_->requestCheckpoint();
  } else if (!retry_.empty()) {
    retryFile();
  }
}

void SaveStore::retryFile() {
  // The first failure was told when the store opened; a retry that fails again says nothing.
  std::vector<std::string> lines;
  std::vector<SaveProblem> problems;
  SqliteBackend::Opened opened = SqliteBackend::open(
      retry_, [&](std::string_view l) { lines.emplace_back(l); },
      [&](const SaveProblem& p) { problems.push_back(p); });
  if (!opened.backend) return;
  auto sorted = std::move(opened.entries);
  std::sort(sorted.begin(), sorted.end());
  const std::string where = retry_.string();
  if (sorted != foundAtOpen_) {
    // Another game saved there meanwhile (it held the file when this one opened it): its
    // progress stays, this session's stays in memory.
    retry_.clear();
    if (log_)
      log_("save store: '" + where + "' was changed by another game since this one started; " +
           "this session's progress stays in memory only");
    if (problems_) problems_(SaveProblem{SaveProblem::Kind::ChangedElsewhere, where, {}, {}});
    return;
  }
  // The clients' tables go into the file the session now gets, their rows with the values.
  for (uint32_t i = 0; i < tables_.size(); ++i)
    if (tables_[i].usable)
      tables_[i].usable =
          opened.backend->keepTable(tables_[i].table, i).state == SaveTableOpened::State::Kept;
  try {
    writer_ = std::make_unique<SaveWriter>(std::move(opened.backend));
  } catch (const std::system_error&) {
    return;  // told when the store opened; tried again at the next quiet moment
  }
  retry_.clear();
  foundAtOpen_.clear();
  if (log_) {
    for (const std::string& l : lines) log_(l);
    log_("save store: '" + where + "' can be written now; this session's progress is saved there");
  }
  if (problems_) {
    for (const SaveProblem& p : problems) problems_(p);
    problems_(SaveProblem{SaveProblem::Kind::NowSaved, where, {}, {}});
  }
  // One batch makes the file hold exactly what the game played on, synced like a purchase.
  dropPending();
  SaveBatch all;
  all.clearsAll = true;
  all.durable = true;
  all.lastCommit = commits_;
  for (const auto& [key, slot] : values_) all.changes.emplace_back(key, slot.value);
  all.rewritesTables = true;
  for (uint32_t i = 0; i < tables_.size(); ++i)
    if (tables_[i].usable)
      for (const auto& [id, cells] : tables_[i].rows) all.rows.push_back({i, id, cells});
  writer_->submit(all);
}

void SaveStore::abandon() {
  dropPending();
  if (!writer_) return;
  handOverNow();  // committed frames count as handed over, even if the writer was busy then
  writer_->close(SaveWriter::Ending::AsIfKilled);
  passOnMessages();
  writer_.reset();
}

std::vector<std::pair<std::string, int32_t>> SaveStore::entries() const {
  std::vector<std::pair<std::string, int32_t>> out;
  out.reserve(values_.size());
  for (const auto& [key, slot] : values_) out.emplace_back(key, slot.value);
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return out;
}

void SaveStore::passOnMessages() {
  std::vector<SaveProblem> problems;
  for (const std::string& line : writer_->takeMessages(&problems)) {
    if (log_) log_(line);
  }
  if (problems_)
    for (const SaveProblem& p : problems) problems_(p);
}

std::unique_ptr<SaveStore> SaveStore::memory() {
  return std::unique_ptr<SaveStore>(new SaveStore(nullptr, {}));
}

std::unique_ptr<SaveStore> SaveStore::open(const fs::path& file, std::function<void(std::string_view)> log,
                                           SaveProblems problems) {
  SqliteBackend::Opened opened = SqliteBackend::open(file, log, problems);
  std::unique_ptr<SaveWriter> writer;
  if (opened.backend) {
    try {
      writer = std::make_unique<SaveWriter>(std::move(opened.backend));
    } catch (const std::system_error& e) {
      if (log) {
        log("save store: cannot start the writer for '" + file.string() + "' (" + e.what() +
            "); progress is kept in memory only and will not be saved");
      }
      if (problems) problems(SaveProblem{SaveProblem::Kind::NotSaved, file, {}, e.what()});
    }
  }
  std::unique_ptr<SaveStore> store(new SaveStore(std::move(writer), std::move(log)));
  store->problems_ = std::move(problems);
  // A file another game has, or one not read whole, is never written: no retries either.
  if (!store->writer_ && !opened.keepOff) {
    store->retry_ = file;
    // Values carried over from a damaged file that the fresh one did not take: it holds none.
    if (!opened.unwritten) store->foundAtOpen_ = opened.entries;
    std::sort(store->foundAtOpen_.begin(), store->foundAtOpen_.end());
  }
  store->values_.reserve(opened.entries.size());
  for (auto& [key, value] : opened.entries) store->values_.emplace(std::move(key), Slot{value, 0, 0, false});
  return store;
}

fs::path SaveStore::defaultLocation() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && fs::path(xdg).is_absolute()) {
    return fs::path(xdg) / "morvalon" / "save.db";
  }
  return homeFolder() / ".local" / "share" / "morvalon" / "save.db";
}

}  // namespace mv
