// SaveTable.cpp — which clients' tables and rows a save file takes.
// Needs SaveReading (the tables its reader accepts beside the store's own).
#include "platform/save/SaveTable.h"

#include <algorithm>

#include "platform/save/SaveReading.h"

namespace mv {

namespace {

// Names go into SQL as they are, so they are plain words, never anything SQL would read more into.
bool plainWord(std::string_view name) {
  return !name.empty() && name.size() <= 64 &&
         std::all_of(name.begin(), name.end(), [](char c) { return (c >= 'a' && c <= 'z') || c == '_'; });
}

}  // namespace

std::string whyNoSaveTable(const SaveTable& table) {
  if (!plainWord(table.name)) return "the table name '" + table.name + "' is not a plain lower-case word";
  // Any other table makes the next start take the file for one edited by some other tool.
  if (!tableBesideTheStore(table.name))
    return "a table '" + table.name + "' in the save file would make it count as edited";
  if (table.columns.empty()) return "the table '" + table.name + "' has no columns";
  for (size_t i = 0; i < table.columns.size(); ++i) {
    const std::string& name = table.columns[i].name;
    if (!plainWord(name) || name == "id")
      return "the column '" + name + "' of the table '" + table.name + "' is not a plain lower-case word other than 'id'";
    for (size_t j = 0; j < i; ++j)
      if (table.columns[j].name == name) return "the table '" + table.name + "' names the column '" + name + "' twice";
  }
  return {};
}

std::string whyCellsDoNotFit(const SaveTable& table, const std::vector<SaveCell>& cells) {
  if (cells.size() != table.columns.size())
    return "a row of " + std::to_string(cells.size()) + " cells for the " + std::to_string(table.columns.size()) +
           " columns of the table '" + table.name + "'";
  for (size_t i = 0; i < cells.size(); ++i) {
    const bool integer = std::holds_alternative<int64_t>(cells[i]);
    if (integer != (table.columns[i].type == SaveColumn::Type::Integer))
      return std::string("a ") + (integer ? "number" : "text") + " for the column '" + table.columns[i].name +
             "' of the table '" + table.name + "'";
  }
  return {};
}

}  // namespace mv
