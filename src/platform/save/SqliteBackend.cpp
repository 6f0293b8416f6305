// SqliteBackend.cpp — the save store's SQLite file: validation on open (checksums included),
// loading, batch writes with their checksums.
// Needs SQLite 3.24+ (upsert, NO_CKPT_ON_CLOSE) and MoveAside for files that are not a store.
#include "platform/save/SqliteBackend.h"

#include <sqlite3.h>

#include <sys/stat.h>  // Required for: stat()

#include <algorithm>
#include <chrono>
#include <optional>
#include <system_error>
#include <thread>

#include "platform/save/MoveAside.h"
#include "platform/save/SaveReading.h"

namespace mv {
namespace fs = std::filesystem;

namespace {

constexpr const char* kPrefix = "save store: ";
constexpr const char* kMemoryOnly = "; progress is kept in memory only and will not be saved";
// Another process holding the file (a second copy of the game) should not stall the writer
// for long: the batch is kept and retried with the next frame anyway.
constexpr int kBusyTimeoutMs = 200;

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS store("
    "key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID";
// The checksums are columns added to that table, so key and value stay as they always were:
// `checksum` is rowChecksum(key, value), `balance` keeps the whole store's sum at zero.
constexpr const char* kAddChecksums =
    "ALTER TABLE store ADD COLUMN checksum INTEGER; ALTER TABLE store ADD COLUMN balance INTEGER";

// How many rows the table holds, kept beside it in the same transactions, so that a store that
// lost rows (or all of them) is told from one that never had them. Older games never look at it.
constexpr const char* kCreateCount =
    "CREATE TABLE IF NOT EXISTS store_rows(count INTEGER NOT NULL);"
    "INSERT INTO store_rows SELECT 0 WHERE NOT EXISTS (SELECT 1 FROM store_rows)";

// Less than SQLite's smallest page: no database, and never a store of ours.
constexpr uintmax_t kSmallestStore = 512;
// Reads that fail with an I/O error are tried this often, the pauses growing by this much.
constexpr int kReadTries = 4;
constexpr int kReadPauseMs = 25;

std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }

// Errors of the disk rather than of the file: they may pass, and never mean damage.
bool mayPass(int code) { return code == SQLITE_IOERR || code == SQLITE_FULL || code == SQLITE_NOMEM; }

// A new file is begun under another name and then given the save's, so the save's name never
// names an empty file (a crash in between leaves only the other name): one cut to nothing is
// damage, never a store about to begin.
std::optional<SqliteError> makeFresh(const fs::path& file) {
  fs::path temp = file;
  temp += ".new";
  std::error_code ec;
  auto removeAll = [&] {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
      fs::path p = temp;
      p += suffix;
      fs::remove(p, ec);
    }
  };
  removeAll();
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(temp.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                           nullptr);
  Connection db(raw);
  std::optional<SqliteError> error;
  if (rc == SQLITE_OK) {
    guardConnection(db.get());
    // Its first page, in the log's mode: a database with nothing in it yet, which the open
    // that follows sets up as ever.
    rc = sqlite3_exec(db.get(), "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
  }
  if (rc != SQLITE_OK) error = SqliteError{rc & 0xff, raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc)};
  db.reset();  // a tidy close: the log goes into the file
  if (!error && ::rename(temp.c_str(), file.c_str()) != 0)
    error = SqliteError{SQLITE_CANTOPEN, std::error_code(errno, std::generic_category()).message()};
  if (error) removeAll();
  return error;
}

// Runs a prepared statement that returns no rows and readies it for the next use.
int run(sqlite3_stmt* s) {
  const int rc = sqlite3_step(s);
  sqlite3_reset(s);
  return rc;
}

}  // namespace

SqliteBackend::Opened SqliteBackend::open(const fs::path& file, const SaveLog& log, const SaveProblems& problems) {
  Opened out;
  auto say = [&log](const std::string& line) {
    if (log) log(line);
  };
  // A line that changes what happens to the player's progress is a problem too, told after it.
  using Kind = SaveProblem::Kind;
  auto tell = [&](const std::string& line, Kind kind, std::string detail, fs::path movedTo = {},
                  const Reading* damaged = nullptr) {
    say(line);
    if (!problems) return;
    SaveProblem problem{kind, file, std::move(movedTo), std::move(detail)};
    if (damaged) {
      problem.kept = damaged->entries.size();
      problem.dropped = damaged->dropped;
    }
    problems(problem);
  };

  std::error_code ec;
  const fs::path folder = file.parent_path();
  if (!folder.empty() && !fs::is_directory(folder, ec)) {
    fs::create_directories(folder, ec);
    if (ec) {
      tell(kPrefix + std::string("cannot create the folder ") + quoted(folder) + " (" + ec.message() + ")" +
               kMemoryOnly,
           Kind::NotSaved, ec.message());
      return out;
    }
  }

  // One game at a time: the second on the same save reads it, plays on in memory and never
  // writes it, so neither overwrites the other's progress.
  SaveLock lock = SaveLock::take(file);
  if (lock.state() == SaveLock::State::TakenByOther) {
    Reading seen = readBesideAnother(file);
    if (seen.kind == Reading::Kind::Store || seen.kind == Reading::Kind::Damaged) out.entries = std::move(seen.entries);
    out.keepOff = true;
    say(kPrefix + quoted(file) + " is in use by another running game; playing on with its " +
        howMany(out.entries.size(), "value", "values") + " in memory, and this game will not write it");
    if (problems) {
      SaveProblem problem{Kind::InUse, file, {}, {}};
      problem.kept = out.entries.size();
      problems(problem);
    }
    return out;
  }

  // Second round: the unreadable file has been moved aside and a fresh one takes its place.
  for (int round = 0; round < 2; ++round) {
    // Cut to less than a database's first page (a crash of the disk, a copy that stopped): no
    // store ever looks like that, since a new one is set up before it gets the save's name.
    std::optional<Reading> cut;
    if (const auto size = fs::file_size(file, ec); !ec && fs::is_regular_file(file, ec) && size < kSmallestStore) {
      cut = foreign("it is empty or cut short (" + howMany(size, "byte", "bytes") + ")");
    } else if (!fs::exists(fs::symlink_status(file, ec))) {
      const auto error = makeFresh(file);
      if (error && mayPass(error->code)) {
        // No room for a new file (or the disk fails): nothing is left at the save's name, and
        // the file is tried again at quiet moments.
        tell(kPrefix + std::string("cannot create ") + quoted(file) + " (" + error->message + ")" + kMemoryOnly,
             Kind::WriteFailed, error->message);
        return out;
      }
      // Otherwise SQLite creates the file below, and says why it cannot.
    }
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(
        file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    Connection db(raw);
    if (opened != SQLITE_OK) {
      const std::string why = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(opened);
      tell(kPrefix + std::string("cannot open ") + quoted(file) + " (" + why + ")" + kMemoryOnly, Kind::NotSaved,
           why);
      return out;
    }
    // Until the file has proven to be ours, closing must not checkpoint a stranger's log into
    // it: a file moved aside keeps its exact bytes.
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
    guardConnection(db.get());

    Reading reading = cut ? std::move(*cut) : readStore(db.get());
    // A flaky disk or a network home may fail a read and serve it the next time.
    for (int tries = 1; reading.kind == Reading::Kind::Failed && mayPass(reading.code) && tries < kReadTries; ++tries) {
      std::this_thread::sleep_for(std::chrono::milliseconds(kReadPauseMs * tries));
      reading = readStore(db.get());
    }
    if (reading.kind == Reading::Kind::Failed) {
      db.reset();
      const bool quiet = round == 0 && mayPass(reading.code);
      Reading readOnly = quiet ? readQuietly(file) : round == 0 ? readWithoutWriting(file, reading.code)
                                                                 : failed({}, reading.code);
      if (quiet && readOnly.kind == Reading::Kind::Failed) {
        // Reads fail whatever the way: play on what could be read, and never write the file,
        // which may well hold more than that.
        Reading part = readPartlyQuietly(file);
        out.entries = std::move(part.entries);
        out.keepOff = true;
        say(kPrefix + std::string("cannot read ") + quoted(file) + " completely (" + reading.reason + ", " +
            std::to_string(kReadTries) + " tries); playing on with the " +
            howMany(out.entries.size(), "value", "values") + " read, and the file is not written so that " +
            "nothing in it is lost");
        if (problems) {
          SaveProblem problem{Kind::ReadIncomplete, file, {}, reading.reason};
          problem.kept = out.entries.size();
          problems(problem);
        }
        return out;
      }
      if (readOnly.kind == Reading::Kind::Store) {
        // A disk that takes no writes just now (full, failing): the values are all there, and the
        // file is tried again at quiet moments.
        tell(kPrefix + std::string("cannot write ") + quoted(file) + " (" + reading.reason +
                 "); the saved values are loaded, but progress will not be saved" +
                 (quiet ? " until it can be written again" : ""),
             quiet ? Kind::WriteFailed : Kind::NotSaved, reading.reason);
        out.entries = std::move(readOnly.entries);
        return out;
      }
      if (readOnly.kind == Reading::Kind::Damaged) {
        tell(kPrefix + std::string("cannot write ") + quoted(file) + " (" + reading.reason + ") and it is damaged (" +
                 readOnly.reason + "); loaded " + intactValues(readOnly) + ", but progress will not be saved",
             Kind::NotSaved, reading.reason);
        out.entries = std::move(readOnly.entries);
        return out;
      }
      tell(kPrefix + std::string("cannot read ") + quoted(file) + " (" + reading.reason + ")" + kMemoryOnly,
           Kind::NotSaved, reading.reason);
      return out;
    }
    if (reading.kind == Reading::Kind::Foreign || reading.kind == Reading::Kind::Damaged) {
      db.reset();
      // A damaged store's intact values go on in any case: into the fresh file, or in memory.
      const bool damaged = reading.kind == Reading::Kind::Damaged;
      const std::string what = kPrefix + quoted(file) +
                               (damaged ? " is damaged (" : " is not a readable save store (") + reading.reason + ")";
      const std::string intact = damaged ? intactValues(reading) : std::string();
      if (round > 0) {
        tell(what + kMemoryOnly, Kind::NotSaved, reading.reason);
        return out;
      }
      const MovedAside moved = moveAside(file);
      if (moved.to.empty()) {
        tell(what + " and could not be moved aside (" + moved.error.message() + "); it is left untouched" +
                 (damaged ? "; playing on with " + intact : std::string()) + kMemoryOnly,
             Kind::NotSaved, reading.reason);
        out.entries = std::move(reading.entries);
        return out;
      }
      if (moved.error) {
        tell(what + "; moved it to " + quoted(moved.to) + " but could not move its -wal/-shm/-journal files (" +
                 moved.error.message() + ")" + (damaged ? "; playing on with " + intact : std::string()) +
                 kMemoryOnly,
             Kind::NotSaved, moved.error.message(), moved.to);
        out.entries = std::move(reading.entries);
        out.unwritten = !out.entries.empty();
        return out;
      }
      if (damaged) {
        tell(what + "; moved it to " + quoted(moved.to) + " and starting a fresh store with " + intact,
             Kind::MovedAside, reading.reason, moved.to, &reading);
      } else {
        tell(what + "; moved it to " + quoted(moved.to) + " and starting with an empty store", Kind::MovedAside,
             reading.reason, moved.to);
      }
      // What the fresh file starts with; until it holds them, the game plays on them in memory.
      out.entries = std::move(reading.entries);
      out.unwritten = !out.entries.empty();
      continue;
    }

    const bool checksummed = reading.layout == Reading::Layout::Checksummed;
    // A fresh file after a damaged one (round 1) takes the values carried over from it.
    std::vector<RowSum> sums;
    if (round == 0) {
      out.entries = std::move(reading.entries);
      sums = std::move(reading.sums);
      out.unwritten = false;
    }
    auto cannotWrite = [&](const std::string& why, int code = SQLITE_READONLY) {
      // A full or failing disk passes: the game plays on what it read and tries again.
      tell(kPrefix + std::string("cannot write ") + quoted(file) + " (" + why + ")" + kMemoryOnly,
           mayPass(code & 0xff) ? Kind::WriteFailed : Kind::NotSaved, why);
      return std::move(out);
    };
    if (sqlite3_db_readonly(db.get(), "main") == 1) return cannotWrite("the file is read-only");

    Statement mode;
    {
      sqlite3_stmt* s = nullptr;
      sqlite3_prepare_v2(db.get(), "PRAGMA journal_mode=WAL", -1, &s, nullptr);
      mode.reset(s);
    }
    if (!mode || sqlite3_step(mode.get()) != SQLITE_ROW)
      return cannotWrite(sqlite3_errmsg(db.get()), sqlite3_errcode(db.get()));
    const auto* modeName = reinterpret_cast<const char*>(sqlite3_column_text(mode.get(), 0));
    if (modeName == nullptr || std::string_view(modeName) != "wal") {
      say(kPrefix + std::string("the folder of ") + quoted(file) +
          " allows no write-ahead log; saving works but is slower");
    }
    mode.reset();
    // Checkpoints are the writer's business, at quiet moments; an automatic one would stall
    // an arbitrary commit for milliseconds.
    if (sqlite3_exec(db.get(), "PRAGMA synchronous=NORMAL; PRAGMA wal_autocheckpoint=0", nullptr, nullptr,
                     nullptr) != SQLITE_OK) {
      return cannotWrite(sqlite3_errmsg(db.get()), sqlite3_errcode(db.get()));
    }
    // A fresh file gets the table, one written before the checksums gets their columns; both,
    // and the rows they hold or are to hold, in one transaction with the checksums. Values
    // carried over from a damaged file are synced with it, as a purchase would be.
    const bool carrying = round > 0 && !out.entries.empty();
    if (carrying && sqlite3_exec(db.get(), "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr) != SQLITE_OK)
      return cannotWrite(sqlite3_errmsg(db.get()), sqlite3_errcode(db.get()));
    if (!checksummed) {
      if (sqlite3_exec(db.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK ||
          sqlite3_exec(db.get(), kCreateTable, nullptr, nullptr, nullptr) != SQLITE_OK ||
          sqlite3_exec(db.get(), kAddChecksums, nullptr, nullptr, nullptr) != SQLITE_OK ||
          sqlite3_exec(db.get(), kCreateCount, nullptr, nullptr, nullptr) != SQLITE_OK) {
        const std::string why = sqlite3_errmsg(db.get());
        const int code = sqlite3_errcode(db.get());
        if (!sqlite3_get_autocommit(db.get())) sqlite3_exec(db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
        return cannotWrite(why, code);
      }
    }

    std::unique_ptr<SqliteBackend> backend(new SqliteBackend(db.release(), file, std::move(lock)));
    auto undone = [&] {
      const std::string why = sqlite3_errmsg(backend->db_);
      const int code = sqlite3_errcode(backend->db_);
      if (!sqlite3_get_autocommit(backend->db_)) sqlite3_exec(backend->db_, "ROLLBACK", nullptr, nullptr, nullptr);
      return cannotWrite(why, code);
    };
    if (!backend->prepare()) return undone();
    if (checksummed && !carrying) {
      backend->sums_.reserve(out.entries.size());
      for (size_t i = 0; i < out.entries.size(); ++i) {
        Held held;
        static_cast<RowSum&>(held) = sums[i];
        held.value = out.entries[i].second;
        const auto placed = backend->sums_.emplace(out.entries[i].first, held).first;
        if (held.balance != 0) backend->holder_ = placed->first;
      }
      backend->rows_ = out.entries.size();
      if (reading.reseal && !backend->reseal()) return undone();
    } else {
      SaveBatch rows;
      rows.changes.reserve(out.entries.size());
      for (const auto& [key, value] : out.entries) rows.changes.emplace_back(key, value);
      if (checksummed && run(backend->begin_) != SQLITE_DONE) return undone();
      const auto failure = backend->writeAndCommit(rows);
      if (carrying) sqlite3_exec(backend->db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
      if (failure) return cannotWrite(failure->message, failure->code);
    }
    sqlite3_db_config(backend->db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    struct stat seen {};
    if (::stat(file.c_str(), &seen) == 0) {
      backend->device_ = static_cast<uint64_t>(seen.st_dev);
      backend->inode_ = static_cast<uint64_t>(seen.st_ino);
    }
    out.backend = std::move(backend);
    out.unwritten = false;
    return out;
  }
  return out;
}

SqliteBackend::SqliteBackend(sqlite3* db, fs::path file, SaveLock lock)
    : db_(db), file_(std::move(file)), lock_(std::move(lock)) {
  sqlite3_wal_hook(db_, &SqliteBackend::onWalCommit, this);
}

SqliteBackend::~SqliteBackend() {
  for (sqlite3_stmt* s : {begin_, commit_, rollback_, upsert_, erase_, eraseAll_, setBalance_, setRows_}) sqlite3_finalize(s);
  sqlite3_close_v2(db_);
}

bool SqliteBackend::prepare() {
  auto make = [this](const char* sql, sqlite3_stmt** s) {
    return sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, s, nullptr) == SQLITE_OK;
  };
  return make("BEGIN IMMEDIATE", &begin_) && make("COMMIT", &commit_) && make("ROLLBACK", &rollback_) &&
         make(
             "INSERT INTO store(key, value, checksum, balance) VALUES(?1, ?2, ?3, ?4) "
             "ON CONFLICT(key) DO UPDATE SET value = excluded.value, checksum = excluded.checksum, "
             "balance = excluded.balance",
             &upsert_) &&
         make("DELETE FROM store WHERE key = ?1", &erase_) && make("DELETE FROM store", &eraseAll_) &&
         make("UPDATE store SET balance = ?2 WHERE key = ?1", &setBalance_) &&
         make("UPDATE store_rows SET count = ?1", &setRows_);
}

int SqliteBackend::onWalCommit(void* self, sqlite3*, const char*, int pages) {
  static_cast<SqliteBackend*>(self)->walPages_ = pages;
  return SQLITE_OK;
}

std::optional<SqliteError> SqliteBackend::apply(const SaveBatch& batch) {
  // Ownership and the like: the log is synced with the commit. Everything else waits for the
  // next checkpoint's sync, which costs a killed game nothing and a power cut a few frames.
  // A pragma acts when it is compiled, not when a kept statement is run again: exec each time.
  struct FullSync {
    sqlite3* db = nullptr;
    ~FullSync() {
      if (db) sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    }
  } fullSync;
  if (batch.durable) {
    if (const int rc = sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr); rc != SQLITE_OK)
      return SqliteError{rc & 0xff, sqlite3_errmsg(db_)};
    fullSync.db = db_;
  }
  if (const int rc = run(begin_); rc != SQLITE_DONE) {
    SqliteError error{rc & 0xff, sqlite3_errmsg(db_)};
    if (!sqlite3_get_autocommit(db_)) run(rollback_);
    return error;
  }
  return writeAndCommit(batch);
}

std::optional<SqliteError> SqliteBackend::writeAndCommit(const SaveBatch& batch) {
  // First the sums, in memory: the store's sum is 0 before the batch, each change takes out
  // what its row added and adds what the new row adds, and one row takes the balance that
  // brings the sum back to 0. So the sum never needs a row of its own (a page more in every
  // transaction). The balance stays on one row only: a row that carries none adds its own
  // checksum, so losing any row breaks the sum (a row written alone in its transaction used to
  // carry a balance cancelling its own checksum, and could go without a trace).
  undo_.clear();
  clearedNow_ = batch.clearsAll;
  if (clearedNow_) std::swap(sums_, cleared_);  // cleared_ is empty between transactions
  checksums_.resize(batch.changes.size());
  uint64_t sum = 0;
  size_t lastWrite = batch.changes.size();
  for (size_t i = 0; i < batch.changes.size(); ++i) {
    const auto& [key, value] = batch.changes[i];
    auto it = sums_.find(key);
    if (it != sums_.end()) sum -= it->second.total();
    if (!clearedNow_) undo_.push_back({&key, it != sums_.end() ? std::optional(it->second) : std::nullopt});
    if (value) {
      Held row;
      row.checksum = rowChecksum(key, *value);
      row.value = *value;
      checksums_[i] = row.checksum;
      sum += row.checksum;
      if (it != sums_.end()) {
        it->second = row;
      } else {
        sums_.emplace(key, row);
      }
      lastWrite = i;
    } else if (it != sums_.end()) {
      sums_.erase(it);
    }
  }
  // The balance goes on the last row written, unless a later change removed it again; then on
  // the row that held it so far, or any row the store still holds. An empty store adds up to 0
  // by itself. The row that held it before gives it up (one row more in the transaction).
  const std::string* balanced = nullptr;
  const std::string* released = nullptr;
  auto holder = lastWrite < batch.changes.size() ? sums_.find(batch.changes[lastWrite].first) : sums_.end();
  if (holder == sums_.end()) {
    lastWrite = batch.changes.size();
    if (sum != 0 && !sums_.empty()) {
      holder = sums_.find(holder_);
      if (holder == sums_.end()) holder = sums_.begin();
      if (!clearedNow_) undo_.push_back({&holder->first, holder->second});
      balanced = &holder->first;
    }
  } else if (!clearedNow_ && !holder_.empty() && holder->first != holder_) {
    if (const auto before = sums_.find(holder_); before != sums_.end() && before->second.balance != 0) {
      undo_.push_back({&before->first, before->second});
      sum -= before->second.balance;
      before->second.balance = 0;
      released = &before->first;
    }
  }
  if (holder != sums_.end()) holder->second.balance -= sum;

  auto failed = [this](int rc) {
    SqliteError error{rc & 0xff, sqlite3_errmsg(db_)};
    if (!sqlite3_get_autocommit(db_)) run(rollback_);
    forgetBatch();
    return std::optional<SqliteError>(std::move(error));
  };
  auto setBalance = [this](const std::string& key, uint64_t balance) {
    sqlite3_bind_text64(setBalance_, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    sqlite3_bind_int64(setBalance_, 2, static_cast<sqlite3_int64>(balance));
    return run(setBalance_);
  };
  int rc = SQLITE_DONE;
  if (batch.clearsAll && (rc = run(eraseAll_)) != SQLITE_DONE) return failed(rc);
  for (size_t i = 0; i < batch.changes.size(); ++i) {
    const auto& [key, value] = batch.changes[i];
    sqlite3_stmt* s = value ? upsert_ : erase_;
    // The key outlives the step; the statement is reset (and rebound) before the next one.
    sqlite3_bind_text64(s, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    if (value) {
      sqlite3_bind_int(s, 2, *value);
      sqlite3_bind_int64(s, 3, static_cast<sqlite3_int64>(checksums_[i]));
      sqlite3_bind_int64(s, 4, i == lastWrite ? static_cast<sqlite3_int64>(holder->second.balance) : 0);
    }
    if ((rc = run(s)) != SQLITE_DONE) return failed(rc);
  }
  if (balanced && (rc = setBalance(*balanced, holder->second.balance)) != SQLITE_DONE) return failed(rc);
  if (released && (rc = setBalance(*released, 0)) != SQLITE_DONE) return failed(rc);
  if (sums_.size() != rows_) {
    sqlite3_bind_int64(setRows_, 1, static_cast<sqlite3_int64>(sums_.size()));
    if ((rc = run(setRows_)) != SQLITE_DONE) return failed(rc);
  }
  if ((!batch.rows.empty() || batch.rewritesTables) && (rc = tables_.write(batch)) != SQLITE_DONE) return failed(rc);
  if ((rc = run(commit_)) != SQLITE_DONE) return failed(rc);
  if (!batch.rows.empty() || batch.rewritesTables) tables_.committed(batch);
  cleared_.clear();
  rows_ = sums_.size();
  if (holder != sums_.end()) {
    holder_ = holder->first;
  } else if (sums_.find(holder_) == sums_.end()) {
    holder_.clear();
  }
  return std::nullopt;
}

bool SqliteBackend::reseal() {
  // Every balance but one goes to 0 and the count is written: from now on a lost row shows.
  uint64_t sum = 0;
  for (auto& [key, held] : sums_) {
    held.balance = 0;
    sum += held.checksum;
  }
  holder_.clear();
  const bool begun = sqlite3_get_autocommit(db_) == 0 || run(begin_) == SQLITE_DONE;
  if (!begun || sqlite3_exec(db_, kCreateCount, nullptr, nullptr, nullptr) != SQLITE_OK ||
      sqlite3_exec(db_, "UPDATE store SET balance = 0 WHERE balance IS NOT 0", nullptr, nullptr, nullptr) !=
          SQLITE_OK)
    return false;
  if (!sums_.empty()) {
    auto& [key, held] = *sums_.begin();
    held.balance = 0 - sum;
    holder_ = key;
    sqlite3_bind_text64(setBalance_, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    sqlite3_bind_int64(setBalance_, 2, static_cast<sqlite3_int64>(held.balance));
    if (run(setBalance_) != SQLITE_DONE) return false;
  }
  sqlite3_bind_int64(setRows_, 1, static_cast<sqlite3_int64>(sums_.size()));
  if (run(setRows_) != SQLITE_DONE || run(commit_) != SQLITE_DONE) return false;
  rows_ = sums_.size();
  return true;
}

bool SqliteBackend::stillAtItsPath() const {
  struct stat now {};
  if (::stat(file_.c_str(), &now) != 0) return false;
  return static_cast<uint64_t>(now.st_dev) == device_ && static_cast<uint64_t>(now.st_ino) == inode_;
}

SaveBatch SqliteBackend::everything() const {
  SaveBatch all;
  all.clearsAll = true;
  all.durable = true;
  all.changes.reserve(sums_.size());
  for (const auto& [key, held] : sums_) all.changes.emplace_back(key, held.value);
  tables_.addTo(all);
  all.compact();
  return all;
}

void SqliteBackend::forgetBatch() {
  if (clearedNow_) {
    std::swap(sums_, cleared_);
    cleared_.clear();
    return;
  }
  // Newest first: the balance moved onto a row of the store is put back while that row exists.
  for (auto it = undo_.rbegin(); it != undo_.rend(); ++it) {
    if (it->before) {
      sums_.insert_or_assign(*it->key, *it->before);
    } else {
      sums_.erase(*it->key);
    }
  }
  undo_.clear();
}

std::optional<SqliteError> SqliteBackend::checkpoint() {
  int logged = 0;
  int copied = 0;
  const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logged, &copied);
  if (rc == SQLITE_OK) {
    walPages_ = logged > copied ? logged - copied : 0;
    return std::nullopt;
  }
  // A reader in another connection holding the log is normal; the next quiet moment tries again.
  if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED) return std::nullopt;
  return SqliteError{rc & 0xff, sqlite3_errmsg(db_)};
}

void SqliteBackend::keepWalOnClose() { sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr); }

}  // namespace mv
