// KeptTables.cpp — the clients' tables in a save file, on the store's own connection.
// Needs SQLite.
#include "platform/save/KeptTables.h"

#include <sqlite3.h>

#include <utility>

namespace mv {

namespace {

// Keeps each client table as a set of prepared statements plus an in-memory copy of the rows the
// file holds. keep() comes first for a handle: it makes or checks the table, hands its rows to the
// caller and prepares the statements. write() then runs a batch's row changes through those
// statements without touching the copy, and committed() applies the same batch to the copy once
// the transaction has gone through. addTo() reads only that copy, so it needs no query.
const char* sqlType(SaveColumn::Type type) { return type == SaveColumn::Type::Integer ? "INTEGER" : "TEXT"; }

// The layout older games made too, so that every game on the save shares the rows.
std::string createSql(const SaveTable& t) {
  // The id comes first and is not among t.columns. A table `notes` with an Integer `n` and a Text
  // `s` gives "... notes (id INTEGER PRIMARY KEY, n INTEGER NOT NULL, s TEXT NOT NULL)".
  std::string sql = "CREATE TABLE IF NOT EXISTS " + t.name + " (id INTEGER PRIMARY KEY";
  for (const SaveColumn& c : t.columns) sql += ", " + c.name + " " + sqlType(c.type) + " NOT NULL";
  return sql + ")";
}

// Returns null when the SQL does not compile; otherwise the caller owns the statement and must
// finalize it.
sqlite3_stmt* prepared(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v3(db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK) {
    sqlite3_finalize(s);
    return nullptr;
  }
  return s;
}

// Returns the step's own code. The reset readies the statement for its next use and leaves its
// bindings in place.
int run(sqlite3_stmt* s) {
  const int rc = sqlite3_step(s);
  sqlite3_reset(s);
  return rc;
}

// Whether the file has the table, with exactly our columns (a table of that name made by
// something else is never written: its rows would not be ours, and a failing insert would hold
// back the store's own values with it).
enum class Found { Missing, Ours, Other, Unreadable };

Found lookFor(sqlite3* db, const SaveTable& t) {
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT name, upper(type), pk FROM pragma_table_info(?1) ORDER BY cid", -1, &s,
                         nullptr) != SQLITE_OK) {
    sqlite3_finalize(s);
    return Found::Unreadable;
  }
  sqlite3_bind_text(s, 1, t.name.c_str(), -1, SQLITE_STATIC);
  size_t columns = 0;
  bool ours = true;
  int rc;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    const auto* n = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    const auto* ty = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
    const std::string name = n ? n : "", type = ty ? ty : "";
    const int pk = sqlite3_column_int(s, 2);
    // Row 0 must be the id, and row n is compared with t.columns[n - 1]. Surplus columns are only
    // counted, and the total then rules them out: two declared columns need exactly three rows.
    if (columns == 0) {
      ours = ours && name == "id" && type == "INTEGER" && pk == 1;
    } else if (columns <= t.columns.size()) {
      const SaveColumn& c = t.columns[columns - 1];
      ours = ours && name == c.name && type == sqlType(c.type) && pk == 0;
    }
    ++columns;
  }
  sqlite3_finalize(s);
  if (rc != SQLITE_DONE) return Found::Unreadable;
  if (columns == 0) return Found::Missing;
  return ours && columns == t.columns.size() + 1 ? Found::Ours : Found::Other;
}

int readRows(sqlite3* db, const SaveTable& t, std::vector<SaveRow>& rows) {
  std::string sql = "SELECT id";
  for (const SaveColumn& c : t.columns) sql += ", " + c.name;
  sql += " FROM " + t.name + " ORDER BY id";
  sqlite3_stmt* s = nullptr;
  int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr);
  // Each row sets rc back to SQLITE_OK to go round again. The loop ends on SQLITE_DONE or an
  // error, and after an error the rows read so far are still in `rows`.
  while (rc == SQLITE_OK && (rc = sqlite3_step(s)) == SQLITE_ROW) {
    SaveRow row;
    row.id = sqlite3_column_int64(s, 0);
    for (size_t i = 0; i < t.columns.size(); ++i) {
      const int at = static_cast<int>(i) + 1;
      if (t.columns[i].type == SaveColumn::Type::Integer) {
        row.cells.emplace_back(static_cast<int64_t>(sqlite3_column_int64(s, at)));
      } else {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, at));
        // The length comes from SQLite, not from a terminator, so text with a zero byte inside is
        // read whole.
        row.cells.emplace_back(std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(s, at))));
      }
    }
    rows.push_back(std::move(row));
    rc = SQLITE_OK;
  }
  sqlite3_finalize(s);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

}  // namespace

// Kept holds plain pointers, so its statements are finalized here. The connection must still be
// open at this point.
KeptTables::~KeptTables() {
  for (auto& [handle, k] : kept_)
    for (sqlite3_stmt* s : {k->put, k->erase, k->eraseAll}) sqlite3_finalize(s);
}

SaveTableOpened KeptTables::keep(sqlite3* db, const SaveTable& table, uint32_t handle) {
  SaveTableOpened out;
  out.table = handle;
  out.state = SaveTableOpened::State::Refused;
  const auto sqliteSays = [db] { return std::string(sqlite3_errmsg(db)); };
  const std::string otherColumns = "its table '" + table.name + "' has other columns";

  // Made, read and emptied at once: a game killed in between leaves the rows or none of them.
  bool done = false;
  // IMMEDIATE takes the write lock at the start, so a file held by another process shows up here,
  // before anything is read.
  int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_exec(db, createSql(table).c_str(), nullptr, nullptr, nullptr);
  // A mismatch leaves rc at SQLITE_OK, so the steps below test out.why as well; otherwise they
  // would read and empty the table.
  if (rc == SQLITE_OK && lookFor(db, table) != Found::Ours) out.why = otherColumns;
  if (rc == SQLITE_OK && out.why.empty()) rc = readRows(db, table, out.found);
  if (rc == SQLITE_OK && out.why.empty())
    rc = sqlite3_exec(db, ("DELETE FROM " + table.name).c_str(), nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK && out.why.empty()) rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK && out.why.empty()) {
    done = true;
    out.cleared = true;
  } else {
    // Taken before the rollback, which would replace the connection's message.
    if (out.why.empty()) out.why = sqliteSays();
    // Autocommit is off only while a transaction is open; if BEGIN itself failed there is nothing
    // to roll back.
    if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    out.found.clear();
    // Another process holds the file: a table that is there already is read as it is and
    // written with the frames, which wait for the file anyway.
    if (out.why != otherColumns && lookFor(db, table) == Found::Ours && readRows(db, table, out.found) == SQLITE_OK)
      done = true;
    else
      out.found.clear();
  }
  if (!done) return out;

  auto kept = std::make_unique<Kept>();
  kept->table = table;
  // Columns `a` and `b` in table `t` give "INSERT OR REPLACE INTO t (id, a, b) VALUES (?1, ?2,
  // ?3)", so a row with a known id is overwritten.
  std::string put = "INSERT OR REPLACE INTO " + table.name + " (id", values = "?1";
  for (size_t i = 0; i < table.columns.size(); ++i) {
    put += ", " + table.columns[i].name;
    values += ", ?" + std::to_string(i + 2);
  }
  kept->put = prepared(db, put + ") VALUES (" + values + ")");
  kept->erase = prepared(db, "DELETE FROM " + table.name + " WHERE id = ?1");
  kept->eraseAll = prepared(db, "DELETE FROM " + table.name);
  if (!kept->put || !kept->erase || !kept->eraseAll) {
    out.why = sqliteSays();
    out.found.clear();
    out.cleared = false;
    for (sqlite3_stmt* s : {kept->put, kept->erase, kept->eraseAll}) sqlite3_finalize(s);
    return out;
  }
  // After a clear the file holds no rows and the copy starts empty; otherwise it starts with those
  // left in the file.
  if (!out.cleared)
    for (const SaveRow& r : out.found) kept->rows.emplace(r.id, r.cells);
  out.state = SaveTableOpened::State::Kept;
  // Keeping a handle again replaces its entry, and the old statements would leak if not finalized
  // first.
  if (auto it = kept_.find(handle); it != kept_.end())
    for (sqlite3_stmt* s : {it->second->put, it->second->erase, it->second->eraseAll}) sqlite3_finalize(s);
  kept_[handle] = std::move(kept);
  return out;
}

// Stops at the first failing statement and leaves the open transaction to the caller.
int KeptTables::write(const SaveBatch& batch) {
  int rc = SQLITE_DONE;
  if (batch.rewritesTables)
    for (auto& [handle, k] : kept_)
      if ((rc = run(k->eraseAll)) != SQLITE_DONE) return rc;
  for (const SaveBatch::RowChange& change : batch.rows) {
    const auto it = kept_.find(change.table);
    if (it == kept_.end()) continue;  // a table this file does not keep
    Kept& k = *it->second;
    // committed() makes the same test, so a row skipped here does not enter the copy either.
    if (change.cells && !whyCellsDoNotFit(k.table, *change.cells).empty()) continue;
    sqlite3_stmt* s = change.cells ? k.put : k.erase;
    sqlite3_bind_int64(s, 1, change.id);
    if (change.cells) {
      // The batch outlives the step; the statement is rebound before its next one.
      for (size_t i = 0; i < change.cells->size(); ++i) {
        // Parameter 1 is the id, so cell 0 goes to ?2.
        const int at = static_cast<int>(i) + 2;
        const SaveCell& cell = (*change.cells)[i];
        if (const auto* n = std::get_if<int64_t>(&cell)) {
          sqlite3_bind_int64(s, at, *n);
        } else {
          const std::string& text = std::get<std::string>(cell);
          sqlite3_bind_text64(s, at, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
        }
      }
    }
    if ((rc = run(s)) != SQLITE_DONE) return rc;
  }
  return SQLITE_DONE;
}

// Call it with the batch write() was given, and only after the commit; otherwise the copy would
// differ from the file.
void KeptTables::committed(const SaveBatch& batch) {
  if (batch.rewritesTables)
    for (auto& [handle, k] : kept_) k->rows.clear();
  for (const SaveBatch::RowChange& change : batch.rows) {
    const auto it = kept_.find(change.table);
    if (it == kept_.end()) continue;
    Kept& k = *it->second;
    if (!change.cells) {
      k.rows.erase(change.id);
    } else if (whyCellsDoNotFit(k.table, *change.cells).empty()) {
      k.rows.insert_or_assign(change.id, *change.cells);
    }
  }
}

void KeptTables::addTo(SaveBatch& all) const {
  // Makes the receiving file empty its kept tables before these rows go in.
  all.rewritesTables = true;
  for (const auto& [handle, k] : kept_)
    for (const auto& [id, cells] : k->rows) all.rows.push_back({handle, id, cells});
}

std::vector<std::pair<uint32_t, SaveTable>> KeptTables::tables() const {
  std::vector<std::pair<uint32_t, SaveTable>> out;
  for (const auto& [handle, k] : kept_) out.emplace_back(handle, k->table);
  return out;
}

}  // namespace mv
