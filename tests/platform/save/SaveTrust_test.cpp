// SaveTrust_test.cpp — what the store makes of a save changed behind its back or that cannot be
// read or written as it should: rows and tables deleted, checksums removed, schema objects it
// did not make, an old save with one bad value, an older game's writes; read errors, a disk that
// takes no writes while it opens, two games on one save, and a save that vanishes mid-run. Each
// time nothing acknowledged is lost and the player is told (a SaveProblem, the log line).
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/save/SaveChecksum.h"
#include "platform/save/SaveStore.h"
#include "reliability/FaultVfs.h"
#include "support/Files.h"
#include "support/OpenedStore.h"
#include "support/SqlitePeek.h"

namespace mv {
namespace {
namespace fs = std::filesystem;
using test::SqlitePeek;
using test::TempDir;
using Entries = std::vector<std::pair<std::string, int32_t>>;
using Kind = SaveProblem::Kind;

const Entries kSaved = {{"Highscore", 9000}, {"Monde", 1200}, {"Skin3", 1}, {"Skin3Sel", 1}, {"XP", 77}};

Entries plus(Entries e, const Entries& more) {
  e.insert(e.end(), more.begin(), more.end());
  std::sort(e.begin(), e.end());
  return e;
}

Entries without(Entries e, const std::string& key) {
  e.erase(std::remove_if(e.begin(), e.end(), [&](const auto& kv) { return kv.first == key; }), e.end());
  return e;
}

// A store opened with its lines and problems kept.
using Opening = test::OpenedStore;

// kSaved in one frame, then "Solo" alone in a frame of its own (a transaction of one row).
void saveTwoFrames(const fs::path& file) {
  auto store = SaveStore::open(file, {});
  for (const auto& [key, value] : kSaved) store->write(key, value);
  store->commit();
  store->flush();
  store->write("Solo", 5);
}

TEST(SaveTrust, EditsAndLossesBehindTheStoresBackAreToldAndOnlyIntactValuesGoOn) {
  const Entries all = plus(kSaved, {{"Solo", 5}});
  struct Case {
    const char* name;
    const char* sql;
    Entries kept;  // what the game plays on (and the fresh file holds)
  };
  const Case cases[] = {
      {"every row deleted", "DELETE FROM store", {}},
      {"the table dropped", "DROP TABLE store", {}},
      {"both tables dropped", "DROP TABLE store; DROP TABLE IF EXISTS store_rows", {}},
      {"the row written alone deleted", "DELETE FROM store WHERE key = 'Solo'", kSaved},
      {"a row of the first frame deleted", "DELETE FROM store WHERE key = 'XP'", without(all, "XP")},
      {"the checksums dropped and a value raised",
       "ALTER TABLE store DROP COLUMN balance; ALTER TABLE store DROP COLUMN checksum;"
       "UPDATE store SET value = 999999 WHERE key = 'Monde'",
       {}},
      {"a trigger that empties the store", "CREATE TRIGGER wipe AFTER UPDATE ON store BEGIN DELETE FROM store; END",
       all},
      {"a view", "CREATE VIEW everything AS SELECT * FROM store", all},
      {"an index", "CREATE INDEX byValue ON store(value)", all},
      {"a table of another program", "CREATE TABLE cheats(what TEXT)", all},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path file = dir.path() / "save.db";
    saveTwoFrames(file);
    ASSERT_TRUE(SqlitePeek(file).exec(c.sql));

    Opening opened(file);
    EXPECT_EQ(opened.kinds(), std::vector{Kind::MovedAside});
    if (opened.lines.size() != 1u) {
      ADD_FAILURE() << "not told (or told more than once)";
      continue;
    }
    EXPECT_EQ(test::movedAside(dir.path(), "save.db").size(), 1u);
    EXPECT_EQ(opened.store->entries(), c.kept);
    // The game goes on, on a fresh file that holds what it plays on and nothing that runs.
    opened.store->write("Monde", 1300);
    opened.store.reset();
    Opening again(file);
    EXPECT_TRUE(again.lines.empty()) << again.lines.front();
    Entries expected = without(c.kept, "Monde");
    expected = plus(expected, {{"Monde", 1300}});
    EXPECT_EQ(again.store->entries(), expected);
  }
}

TEST(SaveTrust, AnOlderGamesWritesAreNotDamageAndLossesShowAgainAfterwards) {
  TempDir dir;
  const fs::path file = dir.path() / "save.db";
  saveTwoFrames(file);
  {
    // An older game's transaction: it writes Skin8 and Skin9 and puts the balance that keeps
    // the sum at 0 on the last row it writes; it knows no row count.
    SqlitePeek older(file);
    const uint64_t c8 = rowChecksum("Skin8", 1), c9 = rowChecksum("Skin9", 1);
    const auto s = [](uint64_t v) { return std::to_string(static_cast<int64_t>(v)); };
    ASSERT_TRUE(older.exec("BEGIN; INSERT INTO store VALUES('Skin8', 1, " + s(c8) + ", 0);" +
                           "INSERT INTO store VALUES('Skin9', 1, " + s(c9) + ", " + s(0 - c8 - c9) + "); COMMIT"));
  }
  const Entries now = plus(kSaved, {{"Solo", 5}, {"Skin8", 1}, {"Skin9", 1}});
  {
    Opening opened(file);
    EXPECT_TRUE(opened.lines.empty()) << opened.lines.front();
    EXPECT_EQ(opened.store->entries(), now);
  }
  // Opened once here, the file is this game's again: a row lost now shows.
  ASSERT_TRUE(SqlitePeek(file).exec("DELETE FROM store WHERE key = 'Skin9'"));
  Opening opened(file);
  EXPECT_EQ(opened.kinds(), std::vector{Kind::MovedAside});
  EXPECT_EQ(opened.store->entries(), without(now, "Skin9"));
}

TEST(SaveTrust, AnOldSaveWithOneBadValueKeepsTheOthers) {
  TempDir dir;
  const fs::path file = dir.path() / "save.db";
  ASSERT_TRUE(SqlitePeek(file).exec(
      "CREATE TABLE store(key TEXT PRIMARY KEY, value INTEGER) WITHOUT ROWID;"
      "INSERT INTO store VALUES('Monde', 500), ('Skin1', 1), ('XP', 1099511627776)"));
  Opening opened(file);
  ASSERT_EQ(opened.kinds(), std::vector{Kind::MovedAside});
  EXPECT_EQ(opened.problems[0].kept, 2u);
  EXPECT_EQ(opened.problems[0].dropped, 1u);
  EXPECT_EQ(opened.store->entries(), (Entries{{"Monde", 500}, {"Skin1", 1}}));
  EXPECT_TRUE(opened.store->persistent());
}

// A save of a few hundred keys over several pages, closed tidily.
Entries saveMany(const fs::path& file) {
  Entries saved;
  auto store = SaveStore::open(file, {});
  for (int i = 0; i < 400; ++i) {
    saved.emplace_back("Key" + std::to_string(1000 + i), i * 31);
    store->write(saved.back().first, saved.back().second);
  }
  return saved;
}

TEST(SaveTrust, AReadErrorIsNeverTakenForDamage) {
  TempDir dir;
  const fs::path file = dir.path() / "save.db";
  const Entries saved = saveMany(file);
  const std::string bytes = test::slurp(file);
  test::FaultVfs vfs;

  // A flaky disk: the first reads past the first page fail, then they work.
  int failures = 3;
  vfs.readFault = [&](test::FaultVfs::Kind kind, sqlite3_int64 offset) {
    return kind == test::FaultVfs::Database && offset >= 4096 && failures-- > 0 ? SQLITE_IOERR_READ : 0;
  };
  {
    Opening opened(file);
    EXPECT_TRUE(opened.problems.empty());
    EXPECT_TRUE(opened.store->persistent());
    EXPECT_EQ(opened.store->entries(), saved);
  }
  EXPECT_TRUE(test::movedAside(dir.path(), "save.db").empty());

  // A disk that keeps failing past a spot: what was read is played on, the file is never
  // moved or written, and it is said.
  vfs.readFault = [](test::FaultVfs::Kind kind, sqlite3_int64 offset) {
    return kind == test::FaultVfs::Database && offset >= 3 * 4096 ? SQLITE_IOERR_READ : 0;
  };
  const std::string before = test::slurp(file);
  {
    Opening opened(file);
    ASSERT_EQ(opened.kinds(), std::vector{Kind::ReadIncomplete});
    EXPECT_FALSE(opened.store->persistent());
    const Entries found = opened.store->entries();
    EXPECT_EQ(opened.problems[0].kept, found.size());
    EXPECT_TRUE(std::includes(saved.begin(), saved.end(), found.begin(), found.end()));
    opened.store->write("Key1000", -1);
    opened.store->commit();
    opened.store->quietMoment();  // never tried again: it would write over what it did not read
  }
  EXPECT_TRUE(test::movedAside(dir.path(), "save.db").empty());
  EXPECT_EQ(test::slurp(file), before);
  vfs.readFault = nullptr;
  Opening healthy(file);
  EXPECT_TRUE(healthy.lines.empty()) << healthy.lines.front();
  EXPECT_EQ(healthy.store->entries(), saved);
}

TEST(SaveTrust, ADiskThatTakesNoWritesAtOpenKeepsWhatTheFileHolds) {
  TempDir dir;
  const fs::path file = dir.path() / "save.db";
  {
    // Ended as by a kill: the values are in the write-ahead log only.
    auto store = SaveStore::open(file, {});
    store->write("Monde", 10'000'000);
    store->write("Skin3", 1);
    store->commit();
    store->flush();
    store->abandon();
  }
  ASSERT_TRUE(fs::exists(fs::path(file.string() + "-wal")));
  test::FaultVfs vfs;
  vfs.shmFails = true;  // the log's index beside it cannot be made: the disk is full
  Opening opened(file);
  EXPECT_EQ(opened.kinds(), std::vector{Kind::WriteFailed});
  EXPECT_EQ(opened.store->read("Monde", 0), 10'000'000);
  EXPECT_EQ(opened.store->read("Skin3", 0), 1);
  EXPECT_FALSE(opened.store->persistent());

  vfs.shmFails = false;
  opened.store->write("Monde", 9'999'000);
  opened.store->commit();
  opened.store->quietMoment();
  ASSERT_TRUE(opened.store->persistent());
  EXPECT_EQ(opened.kinds(), (std::vector{Kind::WriteFailed, Kind::NowSaved}));  // never "another game"
  opened.store.reset();
  Opening again(file);
  EXPECT_TRUE(again.lines.empty()) << again.lines.front();
  EXPECT_EQ(again.store->entries(), (Entries{{"Monde", 9'999'000}, {"Skin3", 1}}));
}

TEST(SaveTrust, ASecondGameOnTheSaveIsToldAndWritesNothing) {
  TempDir dir;
  const fs::path file = dir.path() / "save.db";
  auto first = SaveStore::open(file, {});
  first->write("Monde", 100);
  first->commit();
  first->flush();
  {
    Opening second(file);
    ASSERT_EQ(second.kinds(), std::vector{Kind::InUse});
    EXPECT_EQ(second.problems[0].kept, 1u);
    EXPECT_FALSE(second.store->persistent());
    EXPECT_EQ(second.store->read("Monde", 0), 100);  // it plays on what the save holds
    second.store->write("Monde", 5);
    second.store->commit();
    second.store->quietMoment();
  }
  first->write("Munition", 30);
  first.reset();
  Opening after(file);
  EXPECT_TRUE(after.problems.empty());
  EXPECT_EQ(after.store->entries(), (Entries{{"Monde", 100}, {"Munition", 30}}));
}

TEST(SaveTrust, AKilledGamesLockNeverBlocksTheNext) {
  TempDir dir;
  const fs::path file = dir.path() / "save.db";
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto store = SaveStore::open(file, {});
    store->write("Monde", 7);
    store->commit();
    store->flush();
    const char go = 1;
    if (::write(ready[1], &go, 1) != 1) ::_exit(1);
    for (;;) ::pause();
  }
  char go = 0;
  ASSERT_EQ(::read(ready[0], &go, 1), 1);
  {
    Opening second(file);
    EXPECT_EQ(second.kinds(), std::vector{Kind::InUse});
    EXPECT_EQ(second.store->read("Monde", 0), 7);
  }
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  ::close(ready[0]);
  ::close(ready[1]);
  Opening next(file);
  EXPECT_TRUE(next.problems.empty());
  EXPECT_TRUE(next.store->persistent());
  EXPECT_EQ(next.store->read("Monde", 0), 7);
}

TEST(SaveTrust, ASaveThatVanishesMidRunIsWrittenAnewWhole) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& folder)> vanish;
  };
  const Case cases[] = {
      {"its folder removed", [](const fs::path& folder) { fs::remove_all(folder); }},
      {"its folder renamed", [](const fs::path& folder) { fs::rename(folder, folder.string() + "-old"); }},
      {"its files removed",
       [](const fs::path& folder) {
         for (const char* name : {"save.db", "save.db-wal", "save.db-shm"}) fs::remove(folder / name);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path folder = dir.path() / "morvalon";
    const fs::path file = folder / "save.db";
    {
      Opening opened(file);
      opened.store->write("Skin3", 1);
      opened.store->commit();
      opened.store->flush();
      c.vanish(folder);
      opened.store->write("Monde", 50);
      opened.store->commit();
      opened.store->write("Monde", 60);
      opened.store->commit();
      opened.store->flush();
      EXPECT_EQ(opened.kinds(), std::vector{Kind::Recreated});
      opened.store->write("XP", 3);
    }
    Opening again(file);
    EXPECT_TRUE(again.lines.empty()) << again.lines.front();
    EXPECT_EQ(again.store->entries(), (Entries{{"Monde", 60}, {"Skin3", 1}, {"XP", 3}}));
    const fs::path renamed = folder.string() + "-old";
    if (fs::exists(renamed / "save.db")) {
      EXPECT_EQ(SqlitePeek(renamed / "save.db").rows(), (Entries{{"Skin3", 1}}));  // none of the rest
    }
  }
}

}  // namespace
}  // namespace mv

namespace mv {
namespace {

TEST(SaveTrust, SavingBeforeTheEndSaysWhetherEverythingIsInTheFile) {
  TempDir dir;
  const fs::path file = dir.path() / "save.db";
  test::FaultVfs vfs;
  Opening opened(file);
  opened.store->write("Monde", 10);
  EXPECT_TRUE(opened.store->saveNow());
  vfs.fillDiskAfter(0);
  opened.store->write("Skin3", 1);
  EXPECT_FALSE(opened.store->saveNow());  // the window asks before it closes
  EXPECT_FALSE(opened.store->saveNow());  // and again, as often as the player tries
  vfs.freeDisk();
  EXPECT_TRUE(opened.store->saveNow());
  opened.store.reset();
  vfs.reset();
  EXPECT_EQ(SqlitePeek(file).rows(), (Entries{{"Monde", 10}, {"Skin3", 1}}));
}

}  // namespace
}  // namespace mv
