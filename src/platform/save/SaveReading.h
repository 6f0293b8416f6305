// SaveReading.h — reading a save file that exists: what it holds and whether it can be
// trusted (SQLite's own check, the store's checksums, its row count, the schema objects it
// holds), told apart from a file that could not be read at all (I/O, permissions, locks).
// Needs SQLite. Used by SqliteBackend when it opens a file.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/save/SaveChecksum.h"

namespace mv {

using SaveEntries = std::vector<std::pair<std::string, int32_t>>;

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
  SaveEntries entries;  // Store: every row; Damaged: the rows whose own checksums hold
  int code = SQLITE_OK;  // for Failed: the SQLite result code
  Layout layout = Layout::Fresh;
  std::vector<RowSum> sums;  // Store, Checksummed: what each of `entries` adds to the sum
  size_t dropped = 0;        // Damaged: rows read whose own checksums do not hold
  // Store, Checksummed: the file lacks the row count or has balances on several rows (written
  // by an older game); opening it writes both as this game keeps them.
  bool reseal = false;
};

/// A file that is not a readable store, and why.
Reading foreign(std::string reason);
/// A file that could not be read at all, and why (`code`: SQLite's primary result code).
Reading failed(std::string reason, int code);
/// Reads the store in an open connection: its rows, or why they cannot be trusted.
Reading readStore(sqlite3* db);
/// Reads the store without writing anything, not even beside the file: read-only, the log's
/// index in memory. For a file whose folder takes no writes just now (a full disk).
Reading readQuietly(const std::filesystem::path& file);
/// What can be read of a store whose reads fail: the rows up to the failing spot from either
/// end, those of a checksummed store only when their checksums hold (`entries`, `dropped`).
Reading readPartly(sqlite3* db);
/// readPartly() on a connection like readQuietly()'s.
Reading readPartlyQuietly(const std::filesystem::path& file);
/// Reads a store another running game has open, as a plain reader beside it (writing nothing).
Reading readBesideAnother(const std::filesystem::path& file);
/// Sets up a connection to a save so that nothing stored in the file runs: no triggers, no
/// views, no untrusted functions, defensive mode.
void guardConnection(sqlite3* db);
/// A store in a folder we may not write to, read without writing anything beside it.
Reading readWithoutWriting(const std::filesystem::path& file, int failure);
/// Whether a table of this name beside the store's own is one a client keeps there (SaveTable.h),
/// not an edit of the file.
bool tableBesideTheStore(std::string_view name);
/// "3 values", "1 value": a count with its noun.
std::string howMany(size_t n, const char* one, const char* many);
/// "the 598 values that were intact (2 dropped)", for a damaged store's lines.
std::string intactValues(const Reading& damaged);

}  // namespace mv
