// SqliteBackend.cpp — the save store's SQLite file: validation on open, loading, batch writes.
// Needs SQLite 3.24+ (upsert, NO_CKPT_ON_CLOSE) and MoveAside for files that are not a store.
#include "platform/save/SqliteBackend.h"

#include <sqlite3.h>

#include <stdlib.h>  // Required for: mkdtemp()

#include <cctype>  // Required for: std::isalnum()
#include <limits>
#include <system_error>

#include "platform/save/MoveAside.h"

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

std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }

struct CloseDb {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Connection = std::unique_ptr<sqlite3, CloseDb>;

struct Finalize {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, Finalize>;

// What reading an existing file showed.
struct Reading {
  enum class Kind {
    Store,    // our table (possibly still to be created in an empty database); rows loaded
    Foreign,  // not a readable store: move it aside
    Failed,   // could not be read at all (permissions, I/O, locked): leave it alone
  };
  Kind kind = Kind::Store;
  std::string reason;
  std::vector<std::pair<std::string, int32_t>> entries;
  int code = SQLITE_OK;  // for Failed: the SQLite result code
};

Reading foreign(std::string reason) { return {Reading::Kind::Foreign, std::move(reason), {}, SQLITE_OK}; }
Reading failed(std::string reason, int code) { return {Reading::Kind::Failed, std::move(reason), {}, code}; }

// Damage means the bytes are wrong; anything else (I/O, permissions, locks) may pass, and
// must never cost the player the file.
Reading fromError(sqlite3* db, int rc) {
  switch (rc & 0xff) {
    case SQLITE_NOTADB:
      return foreign("it is not a SQLite database");
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
      return foreign(std::string("it is damaged: ") + sqlite3_errmsg(db));
    default:
      return failed(sqlite3_errmsg(db), rc & 0xff);
  }
}

Reading readStore(sqlite3* db) {
  auto query = [db](const char* sql, Statement& out) {
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    out.reset(raw);
    return rc;
  };
  Statement st;
  int rc = query("PRAGMA quick_check(1)", st);
  if (rc != SQLITE_OK) return fromError(db, rc);
  rc = sqlite3_step(st.get());
  if (rc != SQLITE_ROW) return fromError(db, rc);
  const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0));
  if (verdict == nullptr || std::string_view(verdict) != "ok") {
    return foreign(std::string("it is damaged: ") + (verdict ? verdict : "no verdict"));
  }

  rc = query("SELECT count(*), total(name = 'store' AND type = 'table') FROM sqlite_master", st);
  if (rc != SQLITE_OK || (rc = sqlite3_step(st.get())) != SQLITE_ROW) return fromError(db, rc);
  const int64_t objects = sqlite3_column_int64(st.get(), 0);
  const bool hasTable = sqlite3_column_double(st.get(), 1) > 0;
  if (objects == 0) return {};  // a database nobody has written yet: ours to set up
  if (!hasTable) return foreign("it holds other data, not a save store");

  rc = query("SELECT name, upper(type), pk FROM pragma_table_info('store') ORDER BY cid", st);
  if (rc != SQLITE_OK) return fromError(db, rc);
  const std::pair<std::string_view, int> expected[] = {{"key", 1}, {"value", 0}};
  const std::string_view expectedType[] = {"TEXT", "INTEGER"};
  for (int column = 0;; ++column) {
    rc = sqlite3_step(st.get());
    if (rc == SQLITE_DONE) {
      if (column != 2) return foreign("its table 'store' has other columns");
      break;
    }
    if (rc != SQLITE_ROW) return fromError(db, rc);
    if (column >= 2) return foreign("its table 'store' has other columns");
    const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0));
    const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 1));
    if (name == nullptr || type == nullptr || expected[column].first != name ||
        expectedType[column] != type || sqlite3_column_int(st.get(), 2) != expected[column].second) {
      return foreign("its table 'store' has other columns");
    }
  }

  rc = query("SELECT key, value FROM store ORDER BY key", st);
  if (rc != SQLITE_OK) return fromError(db, rc);
  Reading reading;
  while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
    const int64_t value = sqlite3_column_int64(st.get(), 1);
    if (sqlite3_column_type(st.get(), 0) != SQLITE_TEXT ||
        sqlite3_column_type(st.get(), 1) != SQLITE_INTEGER || value < std::numeric_limits<int32_t>::min() ||
        value > std::numeric_limits<int32_t>::max()) {
      return foreign("a row holds something other than a text key and a 32-bit integer");
    }
    const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0));
    const int bytes = sqlite3_column_bytes(st.get(), 0);
    reading.entries.emplace_back(bytes > 0 ? std::string(key, static_cast<size_t>(bytes)) : std::string(),
                                 static_cast<int32_t>(value));
  }
  if (rc != SQLITE_DONE) return fromError(db, rc);
  return reading;
}

// A store in a folder we may not write to: SQLite cannot set up its shared memory beside it.
// A cleanly closed one is the file alone, read as immutable. One a crash left with its
// write-ahead log is read from a private copy of both, so the frames in the log count too.
// Never for a file another process holds (that one may be changing under us).
Reading readWithoutWriting(const fs::path& file, int failure) {
  if (failure != SQLITE_READONLY && failure != SQLITE_CANTOPEN && failure != SQLITE_PERM)
    return failed({}, failure);
  std::error_code ec;
  fs::path wal = file;
  wal += "-wal";
  if (!fs::is_regular_file(file, ec)) return failed({}, failure);
  if (fs::exists(wal, ec)) {
    if (!fs::is_regular_file(wal, ec)) return failed({}, failure);
    std::string folder = (fs::temp_directory_path(ec) / "morvalon-save-XXXXXX").string();
    if (ec || ::mkdtemp(folder.data()) == nullptr) return failed({}, failure);
    struct Remove {
      fs::path p;
      ~Remove() {
        std::error_code ignored;
        fs::remove_all(p, ignored);
      }
    } copies{folder};
    const fs::path copy = copies.p / "save.db";
    fs::path copyWal = copy;
    copyWal += "-wal";
    if (!fs::copy_file(file, copy, ec) || !fs::copy_file(wal, copyWal, ec)) return failed({}, failure);
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(copy.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    Connection db(raw);
    if (rc != SQLITE_OK) return failed({}, rc);
    return readStore(db.get());
  }
  std::string uri = "file:";
  for (const unsigned char c : file.string()) {
    if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_' || c == '~') {
      uri += static_cast<char>(c);
    } else {
      static constexpr char kHex[] = "0123456789ABCDEF";
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 15];
    }
  }
  uri += "?immutable=1";
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(uri.c_str(), &raw,
                                 SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
  Connection db(raw);
  if (rc != SQLITE_OK) return failed({}, rc);
  return readStore(db.get());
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
  auto tell = [&](const std::string& line, Kind kind, std::string detail, fs::path movedTo = {}) {
    say(line);
    if (problems) problems(SaveProblem{kind, file, std::move(movedTo), std::move(detail)});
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

  // Second round: the unreadable file has been moved aside and a fresh one takes its place.
  for (int round = 0; round < 2; ++round) {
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

    Reading reading = readStore(db.get());
    if (reading.kind == Reading::Kind::Failed) {
      db.reset();
      Reading readOnly = readWithoutWriting(file, reading.code);
      if (readOnly.kind == Reading::Kind::Store) {
        tell(kPrefix + std::string("cannot write ") + quoted(file) + " (" + reading.reason +
                 "); the saved values are loaded, but progress will not be saved",
             Kind::NotSaved, reading.reason);
        out.entries = std::move(readOnly.entries);
        return out;
      }
      tell(kPrefix + std::string("cannot read ") + quoted(file) + " (" + reading.reason + ")" + kMemoryOnly,
           Kind::NotSaved, reading.reason);
      return out;
    }
    if (reading.kind == Reading::Kind::Foreign) {
      db.reset();
      const std::string what =
          kPrefix + quoted(file) + " is not a readable save store (" + reading.reason + ")";
      if (round > 0) {
        tell(what + kMemoryOnly, Kind::NotSaved, reading.reason);
        return out;
      }
      const MovedAside moved = moveAside(file);
      if (moved.to.empty()) {
        tell(what + " and could not be moved aside (" + moved.error.message() + "); it is left untouched" +
                 kMemoryOnly,
             Kind::NotSaved, reading.reason);
        return out;
      }
      if (moved.error) {
        tell(what + "; moved it to " + quoted(moved.to) + " but could not move its -wal/-shm/-journal files (" +
                 moved.error.message() + ")" + kMemoryOnly,
             Kind::NotSaved, moved.error.message(), moved.to);
        return out;
      }
      tell(what + "; moved it to " + quoted(moved.to) + " and starting with an empty store", Kind::MovedAside,
           reading.reason, moved.to);
      continue;
    }

    out.entries = std::move(reading.entries);
    auto cannotWrite = [&](const std::string& why) {
      tell(kPrefix + std::string("cannot write ") + quoted(file) + " (" + why + ")" + kMemoryOnly, Kind::NotSaved,
           why);
      return std::move(out);
    };
    if (sqlite3_db_readonly(db.get(), "main") == 1) return cannotWrite("the file is read-only");

    Statement mode;
    {
      sqlite3_stmt* s = nullptr;
      sqlite3_prepare_v2(db.get(), "PRAGMA journal_mode=WAL", -1, &s, nullptr);
      mode.reset(s);
    }
    if (!mode || sqlite3_step(mode.get()) != SQLITE_ROW) return cannotWrite(sqlite3_errmsg(db.get()));
    const auto* modeName = reinterpret_cast<const char*>(sqlite3_column_text(mode.get(), 0));
    if (modeName == nullptr || std::string_view(modeName) != "wal") {
      say(kPrefix + std::string("the folder of ") + quoted(file) +
          " allows no write-ahead log; saving works but is slower");
    }
    mode.reset();
    // Checkpoints are the writer's business, at quiet moments; an automatic one would stall
    // an arbitrary commit for milliseconds.
    if (sqlite3_exec(db.get(), "PRAGMA synchronous=NORMAL; PRAGMA wal_autocheckpoint=0", nullptr, nullptr,
                     nullptr) != SQLITE_OK ||
        sqlite3_exec(db.get(), kCreateTable, nullptr, nullptr, nullptr) != SQLITE_OK) {
      return cannotWrite(sqlite3_errmsg(db.get()));
    }
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);

    std::unique_ptr<SqliteBackend> backend(new SqliteBackend(db.release(), file));
    if (!backend->prepare()) return cannotWrite(sqlite3_errmsg(backend->db_));
    out.backend = std::move(backend);
    return out;
  }
  return out;
}

SqliteBackend::SqliteBackend(sqlite3* db, fs::path file) : db_(db), file_(std::move(file)) {
  sqlite3_wal_hook(db_, &SqliteBackend::onWalCommit, this);
}

SqliteBackend::~SqliteBackend() {
  for (sqlite3_stmt* s : {begin_, commit_, rollback_, upsert_, erase_, eraseAll_}) sqlite3_finalize(s);
  sqlite3_close_v2(db_);
}

bool SqliteBackend::prepare() {
  auto make = [this](const char* sql, sqlite3_stmt** s) {
    return sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, s, nullptr) == SQLITE_OK;
  };
  return make("BEGIN IMMEDIATE", &begin_) && make("COMMIT", &commit_) && make("ROLLBACK", &rollback_) &&
         make(
             "INSERT INTO store(key, value) VALUES(?1, ?2) "
             "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
             &upsert_) &&
         make("DELETE FROM store WHERE key = ?1", &erase_) && make("DELETE FROM store", &eraseAll_);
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
  auto failed = [this](int rc) {
    SqliteError error{rc & 0xff, sqlite3_errmsg(db_)};
    if (!sqlite3_get_autocommit(db_)) run(rollback_);
    return std::optional<SqliteError>(std::move(error));
  };
  int rc = run(begin_);
  if (rc != SQLITE_DONE) return failed(rc);
  if (batch.clearsAll && (rc = run(eraseAll_)) != SQLITE_DONE) return failed(rc);
  for (const auto& [key, value] : batch.changes) {
    sqlite3_stmt* s = value ? upsert_ : erase_;
    // The key outlives the step; the statement is reset (and rebound) before the next one.
    sqlite3_bind_text64(s, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    if (value) sqlite3_bind_int(s, 2, *value);
    if ((rc = run(s)) != SQLITE_DONE) return failed(rc);
  }
  if ((rc = run(commit_)) != SQLITE_DONE) return failed(rc);
  return std::nullopt;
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
