// SqlitePeek.h — a plain SQLite connection to a save file, standing in for another process or
// for the tool that made a file, so tests can see the file as it really is.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace mv::test {

class SqlitePeek {
 public:
  using Entries = std::vector<std::pair<std::string, int32_t>>;

  explicit SqlitePeek(const std::filesystem::path& file) {
    EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK);
  }
  ~SqlitePeek() { sqlite3_close(db_); }
  SqlitePeek(const SqlitePeek&) = delete;
  SqlitePeek& operator=(const SqlitePeek&) = delete;

  /// Runs `sql`; a failure is a test failure too.
  bool exec(const std::string& sql) {
    char* error = nullptr;
    const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "") << " in: " << sql;
    sqlite3_free(error);
    return rc == SQLITE_OK;
  }
  /// The first column of the first row as an integer (-1 if there is none).
  int64_t integer(const std::string& sql) {
    sqlite3_stmt* s = nullptr;
    int64_t out = -1;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
      out = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    return out;
  }
  /// The first column of the first row as text ("" if there is none).
  std::string text(const std::string& sql) {
    sqlite3_stmt* s = nullptr;
    std::string out;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW &&
        sqlite3_column_text(s, 0) != nullptr)
      out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    sqlite3_finalize(s);
    return out;
  }
  /// Every row of the store, by key.
  Entries rows() {
    Entries out;
    sqlite3_stmt* s = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db_, "SELECT key, value FROM store ORDER BY key", -1, &s, nullptr), SQLITE_OK);
    while (sqlite3_step(s) == SQLITE_ROW) {
      out.emplace_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)),
                                   static_cast<size_t>(sqlite3_column_bytes(s, 0))),
                       sqlite3_column_int(s, 1));
    }
    sqlite3_finalize(s);
    return out;
  }
  /// Changes whenever another connection committed to the file since the last call.
  int64_t dataVersion() { return integer("PRAGMA data_version"); }
  sqlite3* raw() { return db_; }

 private:
  sqlite3* db_ = nullptr;
};

}  // namespace mv::test
