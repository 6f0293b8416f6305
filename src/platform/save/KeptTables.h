// KeptTables.h — the clients' tables in a save file (SaveTable.h): making one where it is
// missing and reading and clearing what it held, in one transaction; writing the rows of a
// batch inside the store's transaction; and what the file holds, for writing it whole into a
// new file. Used by SqliteBackend, on whichever thread owns its connection.
// Needs SQLite.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/save/SaveBatch.h"
#include "platform/save/SaveTable.h"

struct sqlite3;
struct sqlite3_stmt;

namespace mv {

class KeptTables {
 public:
  KeptTables() = default;
  ~KeptTables();
  KeptTables(const KeptTables&) = delete;
  KeptTables& operator=(const KeptTables&) = delete;

  /// Makes `table` in `db` if it is missing (never before the store's own table, which the
  /// connection has already), reads its rows and deletes them, in one transaction of its own.
  /// Should another process hold the file, the rows are read and left. Rows for `handle` are
  /// written from now on.
  SaveTableOpened keep(sqlite3* db, const SaveTable& table, uint32_t handle);
  /// Inside the batch's open transaction: its row changes (after emptying every table when
  /// `batch.rewritesTables`). SQLITE_DONE, or the result code of the statement that failed.
  int write(const SaveBatch& batch);
  /// The batch's transaction was committed: the rows the file holds are as it left them.
  void committed(const SaveBatch& batch);
  /// Adds every row the file holds to `all` (which writes them whole into another file).
  void addTo(SaveBatch& all) const;
  /// The tables kept, with their handles.
  std::vector<std::pair<uint32_t, SaveTable>> tables() const;

 private:
  struct Kept {
    SaveTable table;
    sqlite3_stmt* put = nullptr;
    sqlite3_stmt* erase = nullptr;
    sqlite3_stmt* eraseAll = nullptr;
    std::map<int64_t, std::vector<SaveCell>> rows;  // as the file holds them
  };
  std::map<uint32_t, std::unique_ptr<Kept>> kept_;
};

}  // namespace mv
