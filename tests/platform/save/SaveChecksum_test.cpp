// SaveChecksum_test.cpp — the checksums in the save file: a value, key or row changed behind the
// store's back (here with plain SQLite, as a damaged disk or another program would) is found on
// opening, the file goes aside byte for byte and every value whose own checksum holds goes on in
// the fresh file (or in memory, while the disk is full); a healthy file opens without a word; a
// file written before the checksums is trusted once and given them at once.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <string>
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
using test::slurp;
using Entries = std::vector<std::pair<std::string, int32_t>>;

const Entries kSaved = {{"Highscore", 9000}, {"Monde", 1200}, {"Skin3", 1}, {"Skin3Sel", 1}, {"XP", 77}};

Entries without(Entries e, const std::string& key) {
  e.erase(std::remove_if(e.begin(), e.end(), [&](const auto& kv) { return kv.first == key; }), e.end());
  return e;
}

Entries with(Entries e, const std::string& key, int32_t value) {
  e.emplace_back(key, value);
  std::sort(e.begin(), e.end());
  return e;
}

std::vector<fs::path> asideFiles(const fs::path& dir) { return test::movedAside(dir, "save.db"); }

// A store opened with its lines and problems kept.
using Opening = test::OpenedStore;

// Every save on every player's disk holds these numbers: a change to the function, however
// small, would make each of them fail its checksums and be moved aside. Written down once from
// the function as it shipped (and checked by hand against FNV-1a and splitmix64's finish).
TEST(SaveChecksums, TheRowChecksumIsTheOneEverySaveOnDiskHolds) {
  struct Known {
    const char* key;
    int32_t value;
    uint64_t checksum;
  };
  const Known known[] = {
      {"Monde", 1200, 0x9a2d033cc6222d86u},
      {"Highscore", 9000, 0x577533c35b0ffe2bu},
      {"Skin3Sel", 1, 0x0ec9b73c96b7a1e1u},
      {"", 0, 0xaca6d6b54be3ed05u},
      {"M\xc3\xbcnzen", -1, 0x89a07553cde42cc3u},  // bytes past ASCII, every bit of the value set
      {"Monde", INT32_MIN, 0xc3208a325faade80u},      // only the top bit
  };
  for (const Known& k : known) EXPECT_EQ(rowChecksum(k.key, k.value), k.checksum) << k.key << " = " << k.value;
}

TEST(SaveChecksums, EveryBitOfTheValueAndTheKeyCounts) {
  for (const int32_t value : {0, 1200, -1, INT32_MAX}) {
    const uint64_t sum = rowChecksum("Monde", value);
    for (int bit = 0; bit < 32; ++bit) {
      const auto flipped = static_cast<int32_t>(static_cast<uint32_t>(value) ^ (1u << bit));
      EXPECT_NE(rowChecksum("Monde", flipped), sum) << "bit " << bit << " of " << value;
    }
  }
  for (int bit = 0; bit < 8; ++bit) {
    std::string key = "Monde";
    key.back() = static_cast<char>(key.back() ^ (1 << bit));
    EXPECT_NE(rowChecksum(key, 1200), rowChecksum("Monde", 1200)) << "bit " << bit << " of the key's last byte";
  }
}

TEST(SaveChecksums, ChangesBehindTheStoresBackAreFoundAndOnlyTheDamagedValuesDropped) {
  struct Case {
    const char* name;
    std::string sql;  // run on the saved file with plain SQLite; empty: left as saved
    Entries opensWith;
    size_t dropped;
    const char* reason;  // in the line; nullptr: the file is healthy and opens silently
  };
  const std::string addedChecksum = std::to_string(static_cast<int64_t>(rowChecksum("Skin9", 1)));
  const Case cases[] = {
      {"healthy", "", kSaved, 0, nullptr},
      {"a value changed", "UPDATE store SET value = 99999 WHERE key = 'Monde'", without(kSaved, "Monde"), 1,
       "1 value does not match its checksum"},
      {"a high bit of a value flipped", "UPDATE store SET value = value + 1073741824 WHERE key = 'Monde'",
       without(kSaved, "Monde"), 1, "1 value does not match its checksum"},
      {"a key renamed", "UPDATE store SET key = 'Skin4' WHERE key = 'Skin3'", without(kSaved, "Skin3"), 1,
       "does not match its checksum"},
      {"a row without its checksum", "UPDATE store SET checksum = NULL WHERE key = 'Highscore'",
       without(kSaved, "Highscore"), 1, "does not match its checksum"},
      {"a row deleted", "DELETE FROM store WHERE key = 'XP'", without(kSaved, "XP"), 0, "a value is missing"},
      {"a row added with a checksum of its own",
       "INSERT INTO store(key, value, checksum) VALUES('Skin9', 1, " + addedChecksum + ")",
       with(kSaved, "Skin9", 1), 0, "was added"},
      {"a balance changed", "UPDATE store SET balance = coalesce(balance, 0) + 1 WHERE key = 'Skin3Sel'", kSaved, 0,
       "do not add up"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path file = dir.path() / "save.db";
    {
      auto store = SaveStore::open(file, {});
      for (const auto& [key, value] : kSaved) store->write(key, value);
    }
    if (!c.sql.empty()) {
      ASSERT_TRUE(SqlitePeek(file).exec(c.sql));
    }
    const std::string damaged = slurp(file);

    Opening opened(file);
    EXPECT_TRUE(opened.store->persistent());
    EXPECT_EQ(opened.store->entries(), c.opensWith);
    const auto aside = asideFiles(dir.path());
    if (!c.reason) {
      EXPECT_TRUE(opened.lines.empty()) << opened.lines.front();
      EXPECT_TRUE(opened.problems.empty());
      EXPECT_TRUE(aside.empty());
    } else {
      ASSERT_EQ(aside.size(), 1u);
      EXPECT_EQ(slurp(aside[0]), damaged);
      ASSERT_EQ(opened.lines.size(), 1u);
      const std::string& line = opened.lines[0];
      EXPECT_NE(line.find(file.string() + "' is damaged ("), std::string::npos) << line;
      EXPECT_NE(line.find(c.reason), std::string::npos) << line;
      EXPECT_NE(line.find("moved it to '" + aside[0].string() + "'"), std::string::npos) << line;
      EXPECT_NE(line.find("with the " + std::to_string(c.opensWith.size()) + " values that were intact (" +
                          std::to_string(c.dropped) + " dropped)"),
                std::string::npos)
          << line;
      ASSERT_EQ(opened.problems.size(), 1u);
      EXPECT_EQ(opened.problems[0].kind, SaveProblem::Kind::MovedAside);
      EXPECT_EQ(opened.problems[0].movedTo, aside[0]);
      EXPECT_EQ(opened.problems[0].kept, c.opensWith.size());
      EXPECT_EQ(opened.problems[0].dropped, c.dropped);
    }
    // What it started with is in the fresh file, checksums and all: it opens silently.
    opened.store.reset();
    Opening again(file);
    EXPECT_EQ(again.store->entries(), c.opensWith);
    EXPECT_TRUE(again.lines.empty()) << again.lines.front();
  }
}

TEST(SaveChecksums, AFileWrittenBeforeTheChecksumsIsTrustedOnceAndGivenThemAtOnce) {
  TempDir dir;
  const fs::path file = dir.path() / "save.db";
  {
    SqlitePeek old(file);  // the table as the game made it before it kept checksums
    ASSERT_TRUE(old.exec("PRAGMA journal_mode=WAL;"
                         "CREATE TABLE store(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID;"
                         "INSERT INTO store VALUES ('Highscore', 9000), ('Monde', 1200), ('Skin3', 1),"
                         " ('Skin3Sel', 1), ('XP', 77)"));
  }
  {
    Opening opened(file);
    EXPECT_EQ(opened.store->entries(), kSaved);
    EXPECT_TRUE(opened.lines.empty()) << opened.lines.front();
    // Before any frame: every row has its checksum.
    SqlitePeek peek(file);
    EXPECT_EQ(peek.rows(), kSaved);
    EXPECT_EQ(peek.integer("SELECT count(*) FROM store WHERE checksum IS NULL"), 0);
  }
  // From now on it is checked like any other: a value changed behind its back is found.
  ASSERT_TRUE(SqlitePeek(file).exec("UPDATE store SET value = 5 WHERE key = 'XP'"));
  Opening opened(file);
  EXPECT_EQ(opened.store->entries(), without(kSaved, "XP"));
  ASSERT_EQ(opened.problems.size(), 1u);
  EXPECT_EQ(opened.problems[0].kind, SaveProblem::Kind::MovedAside);
  EXPECT_EQ(asideFiles(dir.path()).size(), 1u);
}

TEST(SaveChecksums, ValuesCarriedOverOntoAFullDiskAreSavedOnceThereIsRoom) {
  TempDir dir;
  const fs::path file = dir.path() / "save.db";
  {
    auto store = SaveStore::open(file, {});
    for (const auto& [key, value] : kSaved) store->write(key, value);
  }
  ASSERT_TRUE(SqlitePeek(file).exec("UPDATE store SET value = 5 WHERE key = 'XP'"));
  test::FaultVfs vfs;
  vfs.fillDiskAfter(0);  // the file is moved aside, but the fresh one cannot be written
  Opening opened(file);
  EXPECT_FALSE(opened.store->persistent());
  EXPECT_EQ(opened.store->entries(), without(kSaved, "XP"));  // played on in memory
  std::vector<SaveProblem::Kind> kinds;
  for (const SaveProblem& p : opened.problems) kinds.push_back(p.kind);
  // A full disk passes: the player hears that it is retried, not that all is lost.
  EXPECT_EQ(kinds, (std::vector{SaveProblem::Kind::MovedAside, SaveProblem::Kind::WriteFailed}));

  vfs.freeDisk();
  opened.store->quietMoment();  // the fresh file holds nothing yet: nobody else wrote it
  ASSERT_TRUE(opened.store->persistent()) << opened.lines.back();
  EXPECT_EQ(opened.problems.back().kind, SaveProblem::Kind::NowSaved);
  opened.store.reset();
  Opening again(file);
  EXPECT_EQ(again.store->entries(), without(kSaved, "XP"));
  EXPECT_TRUE(again.lines.empty()) << again.lines.front();
}

TEST(SaveChecksums, ADamagedPageCostsOnlyTheValuesOnIt) {
  TempDir dir;
  const fs::path file = dir.path() / "save.db";
  Entries saved;
  for (int i = 0; i < 2000; ++i) saved.emplace_back("key-" + std::to_string(10000 + i), i);
  {
    auto store = SaveStore::open(file, {});
    for (const auto& [key, value] : saved) store->write(key, value);
  }
  // A leaf page in the middle of the table, overwritten: SQLite's own check fails and a scan
  // stops there, from either end.
  int64_t page = 0, cells = 0;
  {
    SqlitePeek peek(file);
    const std::string leaves = "FROM dbstat WHERE name = 'store' AND pagetype = 'leaf'";
    const int64_t count = peek.integer("SELECT count(*) " + leaves);
    ASSERT_GT(count, 10);
    page = peek.integer("SELECT pageno " + leaves + " ORDER BY pageno LIMIT 1 OFFSET " + std::to_string(count / 2));
    cells = peek.integer("SELECT ncell " + leaves + " AND pageno = " + std::to_string(page));
    ASSERT_GT(cells, 0);
  }
  std::string bytes = slurp(file);
  const size_t pageSize = 4096;
  ASSERT_GE(bytes.size(), static_cast<size_t>(page) * pageSize);
  std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>((page - 1) * pageSize) + 8, pageSize - 8, '\xa5');
  test::spit(file, bytes);

  Opening opened(file);
  const Entries found = opened.store->entries();
  EXPECT_EQ(found.size(), saved.size() - static_cast<size_t>(cells));
  EXPECT_TRUE(std::includes(saved.begin(), saved.end(), found.begin(), found.end()));
  EXPECT_TRUE(opened.store->has(saved.front().first));
  EXPECT_TRUE(opened.store->has(saved.back().first));  // read from the other end
  ASSERT_EQ(opened.problems.size(), 1u);
  EXPECT_EQ(opened.problems[0].kind, SaveProblem::Kind::MovedAside);
  EXPECT_EQ(opened.problems[0].kept, found.size());
  EXPECT_NE(opened.lines[0].find("it is damaged"), std::string::npos) << opened.lines[0];
}

}  // namespace
}  // namespace mv
