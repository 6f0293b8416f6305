// SqliteBackend.cpp — the save store's SQLite file: validation on open (checksums included),
// loading, batch writes with their checksums.
// Needs SQLite 3.24+ (upsert, NO_CKPT_ON_CLOSE) and MoveAside for files that are not a store.
#include "platform/save/SqliteBackend.h"

#include <sqlite3.h>

#include <stdlib.h>  // Required for: mkdtemp()

#include <algorithm>
#include <cctype>  // Required for: std::isalnum()
#include <iterator>  // Required for: std::size()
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
// The checksums are columns added to that table, so key and value stay as they always were:
// `checksum` is rowChecksum(key, value), `balance` keeps the whole store's sum at zero.
constexpr const char* kAddChecksums =
    "ALTER TABLE store ADD COLUMN checksum INTEGER; ALTER TABLE store ADD COLUMN balance INTEGER";

using Entries = std::vector<std::pair<std::string, int32_t>>;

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
    Damaged,  // our table with checksums that do not hold: move it aside, carry over `entries`
    Foreign,  // not a readable store: move it aside
    Failed,   // could not be read at all (permissions, I/O, locked): leave it alone
  };
  enum class Layout {
    Fresh,        // no table yet
    Plain,        // key and value only, as written before the checksums
    Checksummed,  // key, value, checksum, balance
  };
  Kind kind = Kind::Store;
  std::string reason;
  Entries entries;  // Store: every row; Damaged: the rows whose own checksums hold
  int code = SQLITE_OK;  // for Failed: the SQLite result code
  Layout layout = Layout::Fresh;
  std::vector<RowSum> sums;  // Store, Checksummed: what each of `entries` adds to the sum
  size_t dropped = 0;        // Damaged: rows read whose own checksums do not hold
};

Reading foreign(std::string reason) {
  Reading out;
  out.kind = Reading::Kind::Foreign;
  out.reason = std::move(reason);
  return out;
}
Reading failed(std::string reason, int code) {
  Reading out;
  out.kind = Reading::Kind::Failed;
  out.reason = std::move(reason);
  out.code = code;
  return out;
}

std::string howMany(size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// "the 598 values that were intact (2 dropped)", for a damaged store's lines.
std::string intactValues(const Reading& damaged) {
  return "the " + howMany(damaged.entries.size(), "value that was intact", "values that were intact") + " (" +
         std::to_string(damaged.dropped) + " dropped)";
}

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

int prepareQuery(sqlite3* db, const char* sql, Statement& out) {
  sqlite3_stmt* raw = nullptr;
  const int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
  out.reset(raw);
  return rc;
}

// Which columns the table 'store' has, as SQLite reports them: key and value, and the
// checksums once they were written. Anything else is not our table, but one whose key, value
// and checksum columns are still there (a damaged name of another) is a damaged store.
enum class Columns { Plain, Checksummed, Other, OtherWithChecksums };

int readColumns(sqlite3* db, Columns& out) {
  Statement st;
  int rc = prepareQuery(db, "SELECT name, upper(type), pk FROM pragma_table_info('store') ORDER BY cid", st);
  if (rc != SQLITE_OK) return rc;
  struct Column {
    std::string_view name, type;
    int pk;
  };
  static constexpr Column kExpected[] = {
      {"key", "TEXT", 1}, {"value", "INTEGER", 0}, {"checksum", "INTEGER", 0}, {"balance", "INTEGER", 0}};
  size_t columns = 0;
  bool asExpected = true;
  int named = 0;  // of key, value and checksum
  while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
    const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0));
    const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 1));
    const std::string_view n = name ? name : "";
    named += n == "key" || n == "value" || n == "checksum";
    if (columns >= std::size(kExpected) || name == nullptr || type == nullptr || kExpected[columns].name != n ||
        kExpected[columns].type != type || sqlite3_column_int(st.get(), 2) != kExpected[columns].pk) {
      asExpected = false;
    }
    ++columns;
  }
  if (rc != SQLITE_DONE) return rc;
  out = asExpected && columns == 2   ? Columns::Plain
        : asExpected && columns == 4 ? Columns::Checksummed
        : named == 3                 ? Columns::OtherWithChecksums
                                     : Columns::Other;
  return SQLITE_OK;
}

// A row of a checksummed store as read: whether its own checksum holds, and whether its
// balance can count in the sum (the checksum does not cover it; the sum does).
struct Row {
  std::string key;
  int32_t value = 0;
  RowSum sum;
  bool intact = false;
  bool balanced = false;
};

// How a checksummed store's rows are read: all of each row in key order, or, from a damaged
// file, what a value needs (a row's balance may lie in its damaged part) from either end.
enum class Scan { Whole, Forward, Backward };

// Reads the rows of a checksummed store. Stops at the first error (a damaged page) and returns
// its code, keeping the rows read before it.
int scanRows(sqlite3* db, Scan scan, std::vector<Row>& rows) {
  Statement st;
  int rc = prepareQuery(db,
                        scan == Scan::Whole     ? "SELECT key, value, checksum, balance FROM store ORDER BY key"
                        : scan == Scan::Forward ? "SELECT key, value, checksum, NULL FROM store ORDER BY key"
                                                : "SELECT key, value, checksum, NULL FROM store ORDER BY key DESC",
                        st);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
    sqlite3_stmt* s = st.get();
    Row row;
    const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    const int bytes = sqlite3_column_bytes(s, 0);
    if (key != nullptr && bytes > 0) row.key.assign(key, static_cast<size_t>(bytes));
    const int64_t value = sqlite3_column_int64(s, 1);
    row.sum.checksum = static_cast<uint64_t>(sqlite3_column_int64(s, 2));
    row.sum.balance = static_cast<uint64_t>(sqlite3_column_int64(s, 3));  // NULL reads as 0
    const bool typed = sqlite3_column_type(s, 0) == SQLITE_TEXT && sqlite3_column_type(s, 1) == SQLITE_INTEGER &&
                       value >= std::numeric_limits<int32_t>::min() &&
                       value <= std::numeric_limits<int32_t>::max() && sqlite3_column_type(s, 2) == SQLITE_INTEGER;
    row.balanced = sqlite3_column_type(s, 3) == SQLITE_INTEGER || sqlite3_column_type(s, 3) == SQLITE_NULL;
    if (typed) {
      row.value = static_cast<int32_t>(value);
      row.intact = row.sum.checksum == rowChecksum(row.key, row.value);
    }
    rows.push_back(std::move(row));
  }
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// What can be carried over from a damaged checksummed store: each key read with an intact
// copy. A damaged page may show a row twice: a copy whose checksum fails says nothing, but two
// intact copies that disagree (an old one shown again) leave the value in doubt, so it is
// dropped. With none intact it is no readable store.
Reading carriedOver(std::vector<Row>& rows, std::string reason) {
  if (std::none_of(rows.begin(), rows.end(), [](const Row& r) { return r.intact; })) return foreign(std::move(reason));
  Reading out;
  out.kind = Reading::Kind::Damaged;
  out.layout = Reading::Layout::Checksummed;
  out.reason = std::move(reason);
  std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.key < b.key; });
  for (auto run = rows.begin(); run != rows.end();) {
    const auto next = std::find_if(run, rows.end(), [&](const Row& r) { return r.key != run->key; });
    const auto intact = std::find_if(run, next, [](const Row& r) { return r.intact; });
    const bool agreed =
        intact != next && std::all_of(run, next, [&](const Row& r) { return !r.intact || r.value == intact->value; });
    if (agreed) {
      out.entries.emplace_back(std::move(intact->key), intact->value);
    } else {
      ++out.dropped;
    }
    run = next;
  }
  return out;
}

// A checksummed store: every row's checksum must hold and all of them with the balances must
// add up to zero. `damage` says what is already known to be wrong with the file (SQLite's own
// check failed); then whatever can be read is carried over, from both ends of the table.
Reading readChecksummed(sqlite3* db, std::string damage) {
  std::vector<Row> rows;
  if (damage.empty()) {
    const int rc = scanRows(db, Scan::Whole, rows);
    if (rc != SQLITE_OK) {
      Reading error = fromError(db, rc);
      if (error.kind == Reading::Kind::Failed) return error;  // not the bytes: never moved aside
      damage = std::move(error.reason);
      rows.clear();
    }
  }
  if (!damage.empty()) {
    // Up to the damaged spot, and from the end back to it.
    if (scanRows(db, Scan::Forward, rows) != SQLITE_OK) scanRows(db, Scan::Backward, rows);
    return carriedOver(rows, std::move(damage));
  }
  size_t broken = 0;
  uint64_t sum = 0;
  bool balanced = true;
  for (const Row& r : rows) {
    if (!r.intact) ++broken;
    balanced = balanced && r.balanced;
    sum += r.sum.total();
  }
  const bool twice = std::adjacent_find(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
                       return a.key == b.key;
                     }) != rows.end();
  if (broken > 0) {
    return carriedOver(rows,
                       howMany(broken, "value does not match its checksum", "values do not match their checksums"));
  }
  if (twice) return carriedOver(rows, "a key is stored twice");
  if (sum != 0 || !balanced) {
    return carriedOver(rows,
                       "its values do not add up to the checksum of the whole store: a value is missing or was added");
  }
  Reading out;
  out.layout = Reading::Layout::Checksummed;
  out.entries.reserve(rows.size());
  out.sums.reserve(rows.size());
  for (Row& r : rows) {
    out.entries.emplace_back(std::move(r.key), r.value);
    out.sums.push_back(r.sum);
  }
  return out;
}

// A file SQLite finds damaged: if its table is a checksummed store, the rows that can still be
// read and whose checksums hold are carried over; otherwise nothing can be vouched for.
Reading salvage(sqlite3* db, Reading damaged) {
  if (damaged.kind != Reading::Kind::Foreign) return damaged;
  Columns columns = Columns::Other;
  if (readColumns(db, columns) != SQLITE_OK ||
      (columns != Columns::Checksummed && columns != Columns::OtherWithChecksums))
    return damaged;
  return readChecksummed(db, std::move(damaged.reason));
}

Reading readStore(sqlite3* db) {
  Statement st;
  int rc = prepareQuery(db, "PRAGMA quick_check(1)", st);
  if (rc != SQLITE_OK) return salvage(db, fromError(db, rc));
  rc = sqlite3_step(st.get());
  if (rc != SQLITE_ROW) return salvage(db, fromError(db, rc));
  const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0));
  if (verdict == nullptr || std::string_view(verdict) != "ok") {
    return salvage(db, foreign(std::string("it is damaged: ") + (verdict ? verdict : "no verdict")));
  }

  rc = prepareQuery(db, "SELECT count(*), total(name = 'store' AND type = 'table') FROM sqlite_master", st);
  if (rc != SQLITE_OK || (rc = sqlite3_step(st.get())) != SQLITE_ROW) return fromError(db, rc);
  const int64_t objects = sqlite3_column_int64(st.get(), 0);
  const bool hasTable = sqlite3_column_double(st.get(), 1) > 0;
  if (objects == 0) return {};  // a database nobody has written yet: ours to set up
  if (!hasTable) return foreign("it holds other data, not a save store");

  Columns columns = Columns::Other;
  if ((rc = readColumns(db, columns)) != SQLITE_OK) return fromError(db, rc);
  if (columns == Columns::Other) return foreign("its table 'store' has other columns");
  if (columns == Columns::OtherWithChecksums) return readChecksummed(db, "its table 'store' has other columns");
  if (columns == Columns::Checksummed) return readChecksummed(db, {});

  // Written before the checksums: trusted as it is, once.
  rc = prepareQuery(db, "SELECT key, value FROM store ORDER BY key", st);
  if (rc != SQLITE_OK) return fromError(db, rc);
  Reading reading;
  reading.layout = Reading::Layout::Plain;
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
      Reading readOnly = round == 0 ? readWithoutWriting(file, reading.code) : failed({}, reading.code);
      if (readOnly.kind == Reading::Kind::Store) {
        tell(kPrefix + std::string("cannot write ") + quoted(file) + " (" + reading.reason +
                 "); the saved values are loaded, but progress will not be saved",
             Kind::NotSaved, reading.reason);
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
    if (round == 0 || checksummed) {
      out.entries = std::move(reading.entries);
      out.unwritten = false;
    }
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
                     nullptr) != SQLITE_OK) {
      return cannotWrite(sqlite3_errmsg(db.get()));
    }
    // A fresh file gets the table, one written before the checksums gets their columns; both,
    // and the rows they hold or are to hold, in one transaction with the checksums. Values
    // carried over from a damaged file are synced with it, as a purchase would be.
    const bool carrying = round > 0 && !checksummed && !out.entries.empty();
    if (!checksummed) {
      if (carrying && sqlite3_exec(db.get(), "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr) != SQLITE_OK)
        return cannotWrite(sqlite3_errmsg(db.get()));
      if (sqlite3_exec(db.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK ||
          sqlite3_exec(db.get(), kCreateTable, nullptr, nullptr, nullptr) != SQLITE_OK ||
          sqlite3_exec(db.get(), kAddChecksums, nullptr, nullptr, nullptr) != SQLITE_OK) {
        const std::string why = sqlite3_errmsg(db.get());
        if (!sqlite3_get_autocommit(db.get())) sqlite3_exec(db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
        return cannotWrite(why);
      }
    }

    std::unique_ptr<SqliteBackend> backend(new SqliteBackend(db.release(), file));
    if (!backend->prepare()) {
      const std::string why = sqlite3_errmsg(backend->db_);
      if (!sqlite3_get_autocommit(backend->db_)) sqlite3_exec(backend->db_, "ROLLBACK", nullptr, nullptr, nullptr);
      return cannotWrite(why);
    }
    if (checksummed) {
      backend->sums_.reserve(out.entries.size());
      for (size_t i = 0; i < out.entries.size(); ++i) backend->sums_.emplace(out.entries[i].first, reading.sums[i]);
    } else {
      SaveBatch rows;
      rows.changes.reserve(out.entries.size());
      for (const auto& [key, value] : out.entries) rows.changes.emplace_back(key, value);
      const auto failure = backend->writeAndCommit(rows);
      if (carrying) sqlite3_exec(backend->db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
      if (failure) return cannotWrite(failure->message);
    }
    sqlite3_db_config(backend->db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    out.backend = std::move(backend);
    out.unwritten = false;
    return out;
  }
  return out;
}

SqliteBackend::SqliteBackend(sqlite3* db, fs::path file) : db_(db), file_(std::move(file)) {
  sqlite3_wal_hook(db_, &SqliteBackend::onWalCommit, this);
}

SqliteBackend::~SqliteBackend() {
  for (sqlite3_stmt* s : {begin_, commit_, rollback_, upsert_, erase_, eraseAll_, setBalance_}) sqlite3_finalize(s);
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
         make("UPDATE store SET balance = ?2 WHERE key = ?1", &setBalance_);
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
  // what its row added and adds what the new row adds, and one row written last takes the
  // balance that brings the sum back to 0. So the sum never needs a row of its own (a page
  // more in every transaction).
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
      const RowSum row{rowChecksum(key, *value), 0};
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
  // any row the store still holds. An empty store adds up to 0 by itself.
  const std::string* balanced = nullptr;
  auto holder = lastWrite < batch.changes.size() ? sums_.find(batch.changes[lastWrite].first) : sums_.end();
  if (holder == sums_.end()) {
    lastWrite = batch.changes.size();
    if (sum != 0 && !sums_.empty()) {
      holder = sums_.begin();
      if (!clearedNow_) undo_.push_back({&holder->first, holder->second});
      balanced = &holder->first;
    }
  }
  if (holder != sums_.end()) holder->second.balance -= sum;

  auto failed = [this](int rc) {
    SqliteError error{rc & 0xff, sqlite3_errmsg(db_)};
    if (!sqlite3_get_autocommit(db_)) run(rollback_);
    forgetBatch();
    return std::optional<SqliteError>(std::move(error));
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
  if (balanced) {
    sqlite3_bind_text64(setBalance_, 1, balanced->data(), balanced->size(), SQLITE_STATIC, SQLITE_UTF8);
    sqlite3_bind_int64(setBalance_, 2, static_cast<sqlite3_int64>(holder->second.balance));
    if ((rc = run(setBalance_)) != SQLITE_DONE) return failed(rc);
  }
  if ((rc = run(commit_)) != SQLITE_DONE) return failed(rc);
  cleared_.clear();
  return std::nullopt;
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
