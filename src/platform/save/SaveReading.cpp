// SaveReading.cpp — what a save file that exists holds, and whether it can be trusted.
// Needs SQLite.
#include "platform/save/SaveReading.h"

#include <stdlib.h>  // Required for: mkdtemp()

#include <algorithm>
#include <cctype>    // Required for: std::isalnum()
#include <iterator>  // Required for: std::size()
#include <limits>
#include <optional>
#include <string_view>
#include <system_error>

namespace mv {
namespace fs = std::filesystem;

namespace {

using Entries = SaveEntries;

constexpr std::string_view kStoreTable = "store";
constexpr std::string_view kCountTable = "store_rows";
// The desktop's scheduled reminders share the file (platform/notify), as a table the store keeps
// for them (SaveTable.h); older games kept it through a connection of their own.
constexpr std::string_view kNotificationsTable = "notifications";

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
Reading readChecksummed(sqlite3* db, std::string damage, std::optional<int64_t> counted = std::nullopt) {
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
  size_t holders = 0;  // rows with a balance
  uint64_t sum = 0;
  bool balanced = true;
  for (const Row& r : rows) {
    if (!r.intact) ++broken;
    balanced = balanced && r.balanced;
    holders += r.sum.balance != 0;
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
  // This game keeps the whole balance on one row and the number of rows beside the table, so
  // a lost row always shows: in the sum, or (the last one) in the count. An older game sets a
  // balance on the last row of each of its transactions and knows no count: balances on
  // several rows say it wrote the file since, and then the count is out of date, not wrong.
  const bool olderGameWrote = holders > 1;
  if (counted && !olderGameWrote && *counted != static_cast<int64_t>(rows.size())) {
    Reading lost = carriedOver(rows, "it holds " + howMany(rows.size(), "row", "rows") + " where " +
                                         std::to_string(*counted) + " were saved: rows were deleted");
    if (lost.kind == Reading::Kind::Foreign) lost.reason = "its " + std::to_string(*counted) + " rows were deleted";
    return lost;
  }
  Reading out;
  out.layout = Reading::Layout::Checksummed;
  out.reseal = !counted || olderGameWrote || holders == 0;
  out.entries.reserve(rows.size());
  out.sums.reserve(rows.size());
  for (Row& r : rows) {
    out.entries.emplace_back(std::move(r.key), r.value);
    out.sums.push_back(r.sum);
  }
  return out;
}

// The code of "unable to get the page. error code=266" in a check's verdict; SQLITE_OK when
// the verdict names none.
int pageErrorIn(std::string_view verdict) {
  constexpr std::string_view kCode = "error code=";
  const size_t at = verdict.find(kCode);
  if (at == std::string_view::npos) return SQLITE_OK;
  int code = 0;
  for (size_t i = at + kCode.size(); i < verdict.size() && verdict[i] >= '0' && verdict[i] <= '9'; ++i)
    code = code * 10 + (verdict[i] - '0');
  return code & 0xff;
}

// A store written before the checksums: trusted as it is, value by value. A row that holds
// something other than a text key and a 32-bit integer is dropped and the file counts as
// damaged, its other values carried over, as a checksummed file's would be.
Reading readPlain(sqlite3* db) {
  Statement st;
  int rc = prepareQuery(db, "SELECT key, value FROM store ORDER BY key", st);
  if (rc != SQLITE_OK) return fromError(db, rc);
  Reading reading;
  reading.layout = Reading::Layout::Plain;
  size_t bad = 0;
  while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
    const int64_t value = sqlite3_column_int64(st.get(), 1);
    if (sqlite3_column_type(st.get(), 0) != SQLITE_TEXT ||
        sqlite3_column_type(st.get(), 1) != SQLITE_INTEGER || value < std::numeric_limits<int32_t>::min() ||
        value > std::numeric_limits<int32_t>::max()) {
      ++bad;
      continue;
    }
    const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0));
    const int bytes = sqlite3_column_bytes(st.get(), 0);
    reading.entries.emplace_back(bytes > 0 ? std::string(key, static_cast<size_t>(bytes)) : std::string(),
                                 static_cast<int32_t>(value));
  }
  if (rc != SQLITE_DONE) return fromError(db, rc);
  if (bad > 0) {
    const std::string why = howMany(bad, "row holds", "rows hold") + " something other than a text key and a 32-bit integer";
    if (reading.entries.empty()) return foreign(why);
    reading.kind = Reading::Kind::Damaged;
    reading.reason = why;
    reading.dropped = bad;
  }
  return reading;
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

}  // namespace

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

bool tableBesideTheStore(std::string_view name) { return name == kNotificationsTable; }

std::string howMany(size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string intactValues(const Reading& damaged) {
  return "the " + howMany(damaged.entries.size(), "value that was intact", "values that were intact") + " (" +
         std::to_string(damaged.dropped) + " dropped)";
}

Reading readStore(sqlite3* db) {
  Statement st;
  int rc = prepareQuery(db, "PRAGMA quick_check(1)", st);
  if (rc != SQLITE_OK) return salvage(db, fromError(db, rc));
  rc = sqlite3_step(st.get());
  if (rc != SQLITE_ROW) return salvage(db, fromError(db, rc));
  const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0));
  if (verdict == nullptr || std::string_view(verdict) != "ok") {
    const std::string said = verdict ? verdict : "no verdict";
    // The check names a page it could not fetch with the error that stopped it: a read that
    // failed (EIO) says nothing about the bytes, and must never cost the player the file.
    if (const int code = pageErrorIn(said); code != SQLITE_OK && code != SQLITE_CORRUPT && code != SQLITE_NOTADB)
      return failed("reading it failed: " + said, code);
    return salvage(db, foreign("it is damaged: " + said));
  }

  rc = prepareQuery(db, "SELECT type, name FROM sqlite_master", st);
  if (rc != SQLITE_OK) return fromError(db, rc);
  bool hasTable = false;
  bool hasCount = false;
  size_t objects = 0;
  std::string strange;  // the first schema object this game did not make
  while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
    ++objects;
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0));
    const auto* n = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 1));
    const std::string_view type = t ? t : "", name = n ? n : "";
    const bool table = type == "table";
    hasTable = hasTable || (table && name == kStoreTable);
    hasCount = hasCount || (table && name == kCountTable);
    const bool ours = table && (name == kStoreTable || name == kCountTable || name == kNotificationsTable);
    if (!ours && strange.empty()) strange = std::string(type) + " '" + std::string(name) + "'";
  }
  if (rc != SQLITE_DONE) return fromError(db, rc);
  if (objects == 0) {
    // Nobody has written it yet, ours to set up; unless it had tables once that were dropped.
    if (prepareQuery(db, "PRAGMA schema_version", st) != SQLITE_OK || sqlite3_step(st.get()) != SQLITE_ROW)
      return fromError(db, sqlite3_errcode(db));
    if (sqlite3_column_int64(st.get(), 0) == 0) return {};
    return foreign("its tables were dropped");
  }
  if (!hasTable) return foreign(hasCount ? "its table 'store' was dropped" : "it holds other data, not a save store");

  Columns columns = Columns::Other;
  if ((rc = readColumns(db, columns)) != SQLITE_OK) return fromError(db, rc);
  if (columns == Columns::Other) return foreign("its table 'store' has other columns");
  if (columns == Columns::OtherWithChecksums) return readChecksummed(db, "its table 'store' has other columns");
  if (columns == Columns::Plain && hasCount) return foreign("the checksums of its table 'store' were removed");

  std::optional<int64_t> counted;
  if (hasCount) {
    rc = prepareQuery(db, "SELECT count FROM store_rows", st);
    if (rc != SQLITE_OK) return fromError(db, rc);
    int found = 0;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
      ++found;
      if (sqlite3_column_type(st.get(), 0) == SQLITE_INTEGER) counted = sqlite3_column_int64(st.get(), 0);
    }
    if (rc != SQLITE_DONE) return fromError(db, rc);
    if (found != 1 || !counted) counted = -1;  // no count where this game keeps one: never matches
  }

  Reading reading;
  if (columns == Columns::Checksummed) {
    reading = readChecksummed(db, {}, counted);
  } else {
    reading = readPlain(db);
  }
  if (!strange.empty() && reading.kind == Reading::Kind::Store) {
    // Edited with some other tool: what it holds can be carried over, the file is not trusted.
    reading.kind = Reading::Kind::Damaged;
    reading.reason = "it holds a " + strange + " this game did not make";
    if (reading.entries.empty()) reading = foreign(std::move(reading.reason));
  }
  return reading;
}

Reading readPartly(sqlite3* db) {
  Columns columns = Columns::Other;
  Reading out;
  if (readColumns(db, columns) != SQLITE_OK) return out;
  if (columns == Columns::Checksummed || columns == Columns::OtherWithChecksums) {
    std::vector<Row> rows;
    if (scanRows(db, Scan::Forward, rows) != SQLITE_OK) scanRows(db, Scan::Backward, rows);
    Reading intact = carriedOver(rows, {});
    if (intact.kind == Reading::Kind::Damaged) out.entries = std::move(intact.entries);
    out.dropped = intact.dropped;
    return out;
  }
  if (columns == Columns::Plain) out = readPlain(db);
  return out;
}

void guardConnection(sqlite3* db) {
  // The file is data, never code: no trigger or view in it runs, and no function it names
  // gets to act on the connection (a save can come from anywhere).
  sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
}

namespace {

// A connection that writes nothing, not even beside the file: exclusive before the first read,
// the log's index is kept in memory (no -shm), so a disk that takes no writes can still be
// read. (Exclusive needs a file opened for writing; nothing is written through it: no
// statement here writes, and closing does not checkpoint.)
int openQuietly(const fs::path& file, Connection& db) {
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  db.reset(raw);
  if (rc != SQLITE_OK) return rc;
  guardConnection(db.get());
  sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  return sqlite3_exec(db.get(), "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr);
}

}  // namespace

Reading readQuietly(const fs::path& file) {
  Connection db;
  if (const int rc = openQuietly(file, db); rc != SQLITE_OK)
    return failed(db ? sqlite3_errmsg(db.get()) : sqlite3_errstr(rc), rc & 0xff);
  return readStore(db.get());
}

Reading readPartlyQuietly(const fs::path& file) {
  Connection db;
  if (openQuietly(file, db) != SQLITE_OK) return {};
  return readPartly(db.get());
}

Reading readBesideAnother(const fs::path& file) {
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
  Connection db(raw);
  if (rc != SQLITE_OK) return failed(raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc), rc & 0xff);
  guardConnection(db.get());
  sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_busy_timeout(db.get(), 200);
  return readStore(db.get());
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
    guardConnection(db.get());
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
  guardConnection(db.get());
  return readStore(db.get());
}

}  // namespace mv
