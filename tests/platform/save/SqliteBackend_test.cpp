// SqliteBackend_test.cpp — the save file itself: schema, batch writes, and what happens to
// files that are not a readable store (moved aside byte for byte) or cannot be read at all
// (left alone). Needs SQLite directly, to look at the file the way another process would.
#include "platform/save/SqliteBackend.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "reliability/FaultVfs.h"
#include "support/Files.h"
#include "support/SqlitePeek.h"

namespace mv {
namespace {
namespace fs = std::filesystem;
using test::SqlitePeek;
using test::TempDir;
using test::slurp;
using test::spit;

using Entries = std::vector<std::pair<std::string, int32_t>>;

// Appends to the file name itself, where operator/ would add a path component: file + "-wal" gives
// ".../save.db-wal". The path is taken by value, so the caller's one stays unchanged.
fs::path operator+(fs::path p, const char* suffix) { return p += suffix; }


// Keeps the order and any duplicates of entries, which the tests on repeated keys depend on. It
// can only write values; a removal is a change holding std::nullopt, which the tests append
// themselves.
SaveBatch batchOf(const Entries& entries, bool clearsAll = false) {
  SaveBatch b;
  b.clearsAll = clearsAll;
  for (const auto& [k, v] : entries) b.changes.emplace_back(k, v);
  return b;
}

std::vector<fs::path> asideFiles(const fs::path& dir) { return test::movedAside(dir, "save.db"); }

// open() reads file at the moment of the call, so a test can point file at another folder first.
// Tests that loop over cases do this and also clear lines, since the log lines of all opens
// collect there.
class SqliteBackendTest : public ::testing::Test {
 protected:
  SqliteBackend::Opened open() { return SqliteBackend::open(file, log); }

  TempDir dir;
  // Needs dir to be initialised already, so dir has to stay declared above it.
  fs::path file = dir.path() / "save.db";
  std::vector<std::string> lines;
  SaveLog log = [this](std::string_view line) { lines.emplace_back(line); };
};

TEST_F(SqliteBackendTest, FirstOpenCreatesFolderAndWalStore) {
  // Neither folder exists yet, so open() has to create both levels.
  file = dir.path() / "deep" / "er" / "save.db";
  auto opened = open();
  ASSERT_TRUE(opened.backend);
  EXPECT_TRUE(opened.entries.empty());
  EXPECT_TRUE(lines.empty());

  // A second connection can tell because WAL mode is recorded in the database file and not just in
  // the connection that chose it.
  SqlitePeek peek(file);
  EXPECT_EQ(peek.text("PRAGMA journal_mode"), "wal");
  const std::string sql = peek.text("SELECT sql FROM sqlite_master WHERE name = 'store'");
  EXPECT_NE(sql.find("key TEXT PRIMARY KEY"), std::string::npos) << sql;
  EXPECT_NE(sql.find("WITHOUT ROWID"), std::string::npos) << sql;
}

TEST_F(SqliteBackendTest, BatchClearsThenAppliesChangesInOrder) {
  auto opened = open();
  ASSERT_TRUE(opened.backend);
  // apply() returns the failure if there is one, so a false result means the batch was written.
  ASSERT_FALSE(opened.backend->apply(batchOf({{"a", 1}, {"b", 2}, {"c", 3}})));

  // Starting from a=1, b=2, c=3: b becomes 20, c goes, removing a key without a row is no error,
  // and d runs through 4, removed, 40. Applying removals after all writes would lose d.
  SaveBatch update = batchOf({{"b", 20}, {"d", 4}});
  update.changes.emplace_back("c", std::nullopt);
  update.changes.emplace_back("never-there", std::nullopt);
  update.changes.emplace_back("d", std::nullopt);
  update.changes.emplace_back("d", 40);  // removed, then written again in the same frame
  ASSERT_FALSE(opened.backend->apply(update));
  EXPECT_EQ(SqlitePeek(file).rows(), (Entries{{"a", 1}, {"b", 20}, {"d", 40}}));

  ASSERT_FALSE(opened.backend->apply(batchOf({{"z", 26}}, /*clearsAll=*/true)));
  EXPECT_EQ(SqlitePeek(file).rows(), (Entries{{"z", 26}}));
  opened.backend.reset();
  EXPECT_EQ(open().entries, (Entries{{"z", 26}}));  // with checksums that hold
  EXPECT_TRUE(lines.empty()) << lines.front();
}

TEST_F(SqliteBackendTest, FailedBatchWritesNothingAndNamesTheKind) {
  auto opened = open();
  ASSERT_TRUE(opened.backend);
  ASSERT_FALSE(opened.backend->apply(batchOf({{"a", 1}})));

  SqlitePeek other(file);
  // IMMEDIATE takes the write lock at once, without waiting for a first write, so the empty
  // transaction is enough to block the backend.
  other.exec("BEGIN IMMEDIATE");  // another process holds the write lock
  // The batch also clears, so a half-applied one would show below as a missing "a", not just as an
  // extra "b".
  const auto failure = opened.backend->apply(batchOf({{"b", 2}}, /*clearsAll=*/true));
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->code, SQLITE_BUSY);
  EXPECT_FALSE(failure->message.empty());
  other.exec("COMMIT");
  EXPECT_EQ(SqlitePeek(file).rows(), (Entries{{"a", 1}}));
}

// Each case runs a good batch, one that fails at commit, then two good ones, and reopens. If the
// failed batch left a trace in what the backend remembers, the later batches would build on it and
// the reopen would show other entries or a logged line.
TEST_F(SqliteBackendTest, AFailedBatchLeavesTheChecksumsAsTheFileHasThem) {
  struct Case {
    const char* name;
    SaveBatch failing;
  };
  SaveBatch removals;
  removals.changes = {{"c", std::nullopt}, {"b", std::nullopt}};
  SaveBatch changes = batchOf({{"a", 10}, {"d", 4}});
  changes.changes.emplace_back("c", std::nullopt);
  const Case cases[] = {
      {"changes, a new key and a removal", changes},
      {"a clear and a value", batchOf({{"z", 26}}, /*clearsAll=*/true)},
      {"removals only", removals},
      {"a key written twice", batchOf({{"a", 10}, {"a", 11}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir caseDir;
    file = caseDir.path() / "save.db";
    lines.clear();
    // Not handed to open(), so it has to exist before the connection is made; declared first, it
    // also outlives opened.
    test::FaultVfs vfs;
    auto opened = open();
    ASSERT_FALSE(opened.backend->apply(batchOf({{"a", 1}, {"b", 2}, {"c", 3}})));
    vfs.fillDiskAfter(0);  // the commit cannot write its log
    const auto failure = opened.backend->apply(c.failing);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->code, SQLITE_FULL);
    vfs.freeDisk();
    // Not the failed batch again: a key it changed, then a removal on its own.
    ASSERT_FALSE(opened.backend->apply(batchOf({{"a", 7}})));
    SaveBatch removal;
    removal.changes.emplace_back("b", std::nullopt);
    ASSERT_FALSE(opened.backend->apply(removal));
    opened.backend.reset();

    // The same result is due in every case: a went from 1 to 7, b was removed, c kept its 3. A "d"
    // or "z" here, or a missing "c", would come from the failed batch.
    EXPECT_EQ(open().entries, (Entries{{"a", 7}, {"c", 3}}));
    EXPECT_TRUE(lines.empty()) << lines.front();
  }
}

TEST_F(SqliteBackendTest, ReopenLoadsEveryRowSortedByKey) {
  // Both ends of the int32_t range, keys that differ only in case, bytes beyond ASCII, a quote
  // that would break SQL pasted together from text, a very long key, and the empty key with value
  // 0.
  Entries stored = {{"coins", std::numeric_limits<int32_t>::min()},
                    {"Coins", std::numeric_limits<int32_t>::max()},
                    {"Schiffsrümpfe", -1},
                    {"'; DROP TABLE store; --", 5},
                    {std::string(20000, 'k'), 7},
                    {"", 0}};
  // The temporary backend is destroyed at the end of this statement, so the next open() has to
  // load from the file.
  ASSERT_FALSE(open().backend->apply(batchOf(stored)));
  auto again = open();
  ASSERT_TRUE(again.backend);
  std::sort(stored.begin(), stored.end());  // bytewise, like SQLite's BINARY collation
  EXPECT_EQ(again.entries, stored);
  EXPECT_TRUE(lines.empty());
}

TEST_F(SqliteBackendTest, AFileCutToNothingIsDamageAFirstStartIsNot) {
  // A new file gets the save's name only once it is a database, so an empty one never is a
  // store about to begin: it lost what it held (a disk that dropped it, a copy that stopped).
  for (const char* bytes : {"", "S"}) {
    TempDir caseDir;
    file = caseDir.path() / "save.db";
    lines.clear();
    // SQLite itself takes a zero-length file for a new, empty database and would open it without
    // complaint, so the empty case has to be noticed before that.
    spit(file, bytes);
    auto opened = open();
    ASSERT_TRUE(opened.backend);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("cut short"), std::string::npos) << lines[0];
    EXPECT_EQ(asideFiles(caseDir.path()).size(), 1u);
  }
  // The first start: no file at all, nothing said, and no other file left beside it.
  lines.clear();
  auto opened = open();
  ASSERT_TRUE(opened.backend);
  EXPECT_TRUE(lines.empty());
  EXPECT_TRUE(asideFiles(dir.path()).empty());
  EXPECT_FALSE(fs::exists(file + ".new"));
  // 512 bytes is SQLite's smallest page size, so the file holds at least one page.
  EXPECT_GE(fs::file_size(file), 512u);
}

struct UnreadableCase {
  const char* name;
  std::function<void(const fs::path&)> make;
};

// std::mt19937 is fully specified by the standard, so a seed gives the same bytes on every run;
// each output is cut to its low byte.
std::string randomBytes(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string out(n, '\0');
  for (char& c : out) c = static_cast<char>(rng());
  return out;
}

void makeDb(const fs::path& file, const std::string& sql) {
  SqlitePeek db(file);
  db.exec(sql);
}

const UnreadableCase kUnreadable[] = {
    {"random bytes", [](const fs::path& f) { spit(f, randomBytes(8192, 7)); }},
    {"text file", [](const fs::path& f) { spit(f, "Highscore: 12345\nPilot: Kai\n"); }},
    {"database of another program",
     [](const fs::path& f) {
       // A perfectly valid database, unreadable here only because it has no table named store.
       makeDb(f, "CREATE TABLE scores(name, points); INSERT INTO scores VALUES('Kai', 9)");
     }},
    {"store table with other columns",
     [](const fs::path& f) { makeDb(f, "CREATE TABLE store(key TEXT PRIMARY KEY, value TEXT, note)"); }},
    {"value beyond 32 bits",
     [](const fs::path& f) {
       // 1099511627776 is 2^40: it fits SQLite's 64-bit integers but not int32_t.
       makeDb(f,
              "CREATE TABLE store(key TEXT PRIMARY KEY, value INTEGER) WITHOUT ROWID;"
              "INSERT INTO store VALUES('coins', 1099511627776)");
     }},
    {"text where a value belongs",
     [](const fs::path& f) {
       // INTEGER affinity converts only text that looks like a number, so 'many' is stored as
       // text.
       makeDb(f,
              "CREATE TABLE store(key TEXT PRIMARY KEY, value INTEGER) WITHOUT ROWID;"
              "INSERT INTO store VALUES('coins', 'many')");
     }},
    {"damaged pages",
     [](const fs::path& f) {
       makeDb(f,
              "CREATE TABLE store(key TEXT PRIMARY KEY, value INTEGER) WITHOUT ROWID;"
              "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
              "INSERT INTO store SELECT 'key-' || i, i FROM n");
       std::string bytes = slurp(f);
       // With 4096-byte pages this overwrites pages 2 and 3 except the first 8 bytes of page 2.
       // Page 1, with the file header and the schema, stays whole, so the damage lies in the rows
       // and not in the table's definition.
       for (size_t i = 4096 + 8; i < 3 * 4096; ++i) bytes[i] = static_cast<char>(0xA5);
       spit(f, bytes);
     }},
};

TEST_F(SqliteBackendTest, UnreadableFileIsMovedAsideWithItsExactBytes) {
  for (const UnreadableCase& c : kUnreadable) {
    SCOPED_TRACE(c.name);
    TempDir caseDir;
    file = caseDir.path() / "save.db";
    lines.clear();
    c.make(file);
    // Read before open(), which is about to put a new store under this name.
    const std::string original = slurp(file);

    {
      auto opened = open();
      ASSERT_TRUE(opened.backend);
      EXPECT_TRUE(opened.entries.empty());
      // The replacement must be usable at once. The block then ends the backend before the files
      // are compared and reopened.
      ASSERT_FALSE(opened.backend->apply(batchOf({{"fresh", 1}})));
    }

    const auto aside = asideFiles(caseDir.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(slurp(aside[0]), original);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(file.string()), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(aside[0].string()), std::string::npos) << lines[0];

    auto reopened = open();
    EXPECT_EQ(reopened.entries, (Entries{{"fresh", 1}}));
    // Still the one line from the first open(): the replacement store loads without a word.
    EXPECT_EQ(lines.size(), 1u);
  }
}

TEST_F(SqliteBackendTest, CompanionFilesTravelWithTheUnreadableFile) {
  {
    // Another program's database in WAL mode, its last row only in the log, as after a crash.
    SqlitePeek other(file);
    other.exec(
        "PRAGMA journal_mode=WAL; CREATE TABLE scores(name, points); INSERT INTO scores VALUES('Kai', 9)");
    // Closing the last connection normally copies the log into the database and deletes it; this
    // setting keeps the -wal file on disk.
    ASSERT_EQ(sqlite3_db_config(other.raw(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr), SQLITE_OK);
  }
  ASSERT_TRUE(fs::exists(file + "-wal"));
  const std::string db = slurp(file);
  const std::string wal = slurp(file + "-wal");

  open();
  const auto aside = asideFiles(dir.path());
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(slurp(aside[0]), db);
  // SQLite looks for the log under the database's name plus "-wal", so the log has to take on the
  // new name too, or the row it holds would be lost to the moved database.
  EXPECT_EQ(slurp(aside[0] + "-wal"), wal);
  EXPECT_EQ(SqlitePeek(aside[0]).text("SELECT name FROM scores"), "Kai");  // still a whole database
}

TEST_F(SqliteBackendTest, AsideNameIsNeverReused) {
  spit(file, "first");
  open();
  // Overwrites the fresh store that the first open() left here, so the second one again finds
  // something unreadable.
  spit(file, "second");  // most likely within the same second: the same timestamp
  open();
  const auto aside = asideFiles(dir.path());
  ASSERT_EQ(aside.size(), 2u);
  std::vector<std::string> contents = {slurp(aside[0]), slurp(aside[1])};
  // Sorted so that the order in which the two names are listed does not matter.
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents, (std::vector<std::string>{"first", "second"}));
}

TEST_F(SqliteBackendTest, FileThatCannotBeReadIsLeftAlone) {
  struct Case {
    const char* name;
    // Sets the scene; what it returns keeps holding the file during open().
    std::function<std::unique_ptr<SqlitePeek>(const fs::path&)> arrange;
  };
  const Case cases[] = {
      {"a folder in its place",
       [](const fs::path& f) {
         fs::create_directory(f);
         return nullptr;
       }},
      {"locked by another process",
       [](const fs::path& f) {
         // Creates a real store holding coins=3; its backend is gone by the end of the statement,
         // before the holder takes its lock.
         EXPECT_FALSE(SqliteBackend::open(f, {}).backend->apply(batchOf({{"coins", 3}})));
         auto holder = std::make_unique<SqlitePeek>(f);
         // In WAL mode BEGIN EXCLUSIVE alone still lets others read. The exclusive locking mode,
         // set before the first access, shuts out readers as well.
         holder->exec("PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE");
         return holder;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir caseDir;
    file = caseDir.path() / "save.db";
    lines.clear();
    std::unique_ptr<SqlitePeek> holder = c.arrange(file);

    auto opened = open();
    EXPECT_FALSE(opened.backend);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(file.string()), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("memory"), std::string::npos) << lines[0];
    EXPECT_TRUE(asideFiles(caseDir.path()).empty());
    // Gives up the lock, without which the check below could not read the file either. The folder
    // case has no holder and is skipped by the check for a regular file.
    holder.reset();
    if (fs::is_regular_file(file)) {
      EXPECT_EQ(SqlitePeek(file).rows(), (Entries{{"coins", 3}}));
    }
  }
}

TEST_F(SqliteBackendTest, CheckpointMovesTheLogIntoTheDatabase) {
  auto opened = open();
  ASSERT_TRUE(opened.backend);
  Entries many;
  for (int i = 0; i < 2000; ++i) many.emplace_back("key-" + std::to_string(i), i);
  ASSERT_FALSE(opened.backend->apply(batchOf(many)));
  // Taken while the batch is still in the log, as the walPages() check confirms, so the growth
  // measured at the end comes from the checkpoint.
  const auto before = fs::file_size(file);
  EXPECT_GT(opened.backend->walPages(), 0);

  EXPECT_FALSE(opened.backend->checkpoint());
  EXPECT_EQ(opened.backend->walPages(), 0);
  // An empty log alone could also mean that its pages were dropped; the larger database file shows
  // that they arrived.
  EXPECT_GT(fs::file_size(file), before);
}

}  // namespace
}  // namespace mv
