// Rows.h — the rows of the game's catalogue by key, and operations called by name as a button
// calls them, for tests that reach the inventories' items.
#pragma once

#include <cstddef>      // Required for: std::size_t
#include <optional>     // Required for: std::optional
#include <stdexcept>    // Required for: std::out_of_range
#include <string>       // Required for: std::string
#include <string_view>  // Required for: std::string_view

#include "catalog/Catalog.h"
#include "platform/Platform.h"

namespace mv::test {

inline std::size_t need(std::optional<std::size_t> row, const char* table, std::string_view key) {
  if (!row) throw std::out_of_range(std::string("no ") + table + " row \"" + std::string(key) + "\"");
  return *row;
}
inline std::size_t skin(std::string_view key) { return need(gameCatalog()->skin(key), "skins", key); }
inline std::size_t trail(std::string_view key) { return need(gameCatalog()->trail(key), "trails", key); }
inline std::size_t record(std::string_view key) { return need(gameCatalog()->record(key), "seasonRewards", key); }
inline std::size_t powerUp(std::string_view key) {
  const auto& rows = gameCatalog()->powerUps;
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (key == rows[i].key) return i;
  return need(std::nullopt, "powerUps", key);
}

/// Runs operation `op` of `c` with `arg`, as a button wired to it does.
inline void call(Component& c, std::string_view op, int32_t arg = 0) {
  const OpInfo* o = c.type().op(op);
  if (!o) throw std::out_of_range(c.type().name + " has no operation \"" + std::string(op) + "\"");
  o->call(c, arg);
}

}  // namespace mv::test
