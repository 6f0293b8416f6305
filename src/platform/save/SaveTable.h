// SaveTable.h — a table of rows that a client of the save store keeps in the save file beside
// the store's own table: one row per identifier, written in the store's frames (the same
// transactions as the values), so the file never holds one without the other.
// Needs only the standard library.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace mv {

struct SaveColumn {
  enum class Type { Integer, Text };
  std::string name;
  Type type = Type::Integer;
};

/// The table `name (id INTEGER PRIMARY KEY, COLUMN TYPE NOT NULL, …)`, its columns in order.
struct SaveTable {
  std::string name;
  std::vector<SaveColumn> columns;
};

using SaveCell = std::variant<int64_t, std::string>;

/// One row: its identifier and a cell per column, in the table's order.
struct SaveRow {
  int64_t id = 0;
  std::vector<SaveCell> cells;
  bool operator==(const SaveRow&) const = default;
};

/// What keeping a table found in the file.
struct SaveTableOpened {
  enum class State {
    Kept,     ///< the file has the table; rows put from now on are written with the frames
    NoFile,   ///< the store writes no file (memory only, or another game has it): nothing is written
    Refused,  ///< the table cannot be kept in the file (`why`): nothing is written
  };
  State state = State::NoFile;
  uint32_t table = 0;          ///< the handle for putRow() and removeRow()
  std::vector<SaveRow> found;  ///< Kept: the rows the file held, by identifier
  /// Kept: `found` left the file with the opening, in its one transaction. False when another
  /// process held the file: they are still there (`why` says so in SQLite's words).
  bool cleared = false;
  std::string why;
};

/// Why `table` cannot be a table of the save file (a name or column that is no plain lower-case
/// word, a name the store's reader would take for an edit), or empty when it can.
std::string whyNoSaveTable(const SaveTable& table);
/// Why `cells` do not fit `table` (cells and columns disagree in number or kind), or empty.
std::string whyCellsDoNotFit(const SaveTable& table, const std::vector<SaveCell>& cells);

}  // namespace mv
