// SaveFaults_test.cpp — the save file under faults: a disk that fills up (a VFS that refuses
// writes after so many bytes), a write-ahead log that was deleted, cut short or damaged after a
// kill, and a database file cut short or with bytes flipped at a thousand random places. The
// game never crashes, says what happened and where, keeps its values in memory and retries; a
// file it cannot read, or whose checksums do not hold, is moved aside with its exact bytes, never
// deleted or overwritten, and every value that could be read intact goes on in the fresh one.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/save/SaveStore.h"
#include "reliability/FaultVfs.h"
#include "support/Files.h"
#include "support/SqlitePeek.h"

namespace mv {
namespace {
namespace fs = std::filesystem;
using test::FaultVfs;
using test::slurp;
using test::spit;
using Entries = std::vector<std::pair<std::string, int32_t>>;

fs::path withSuffix(fs::path p, const char* suffix) { return p += suffix; }

bool mentions(const std::vector<std::string>& lines, const std::string& what) {
  for (const std::string& l : lines)
    if (l.find(what) != std::string::npos) return true;
  return false;
}

std::vector<fs::path> asideFiles(const fs::path& dir) { return test::movedAside(dir); }

class SaveFaults : public ::testing::Test {
 protected:
  std::unique_ptr<SaveStore> open() {
    return SaveStore::open(file, [this](std::string_view line) { lines.emplace_back(line); });
  }
  /// A frame in which both keys take the same value: a file holding them apart mixes frames.
  static void frame(SaveStore& store, int32_t n) {
    store.write("left", n);
    store.write("right", n);
    store.write("key" + std::to_string(n % 40), n);
    store.commit();
  }

  FaultVfs vfs;
  test::TempDir dir;
  fs::path file = dir.path() / "save.db";
  std::vector<std::string> lines;
};

// ---- a full disk ---------------------------------------------------------------------------

TEST_F(SaveFaults, FullDiskKeepsTheGameInMemoryAndEverythingArrivesOnceThereIsRoom) {
  // The disk fills at different points: before the first byte of a transaction, inside the log
  // write of one, inside a checkpoint.
  for (const int64_t room : {int64_t{0}, int64_t{100}, int64_t{5000}, int64_t{40000}, int64_t{300000}}) {
    SCOPED_TRACE("room for " + std::to_string(room) + " bytes");
    test::TempDir caseDir;
    file = caseDir.path() / "save.db";
    lines.clear();
    auto store = open();
    frame(*store, 1);
    store->flush();

    vfs.reset();
    vfs.fillDiskAfter(room);
    for (int n = 2; n <= 400; ++n) {
      frame(*store, n);
      if (n % 100 == 0) store->quietMoment();  // checkpoints want the disk too
    }
    store->flush();
    EXPECT_EQ(store->read("left", 0), 400);  // the game goes on in memory
    if (vfs.refusedWrites() > 0) {
      ASSERT_FALSE(lines.empty());
      EXPECT_TRUE(mentions(lines, file.string())) << lines.front();
      EXPECT_LE(lines.size(), 2u) << "one line per kind of failure, not one per frame";
    }

    vfs.freeDisk();
    frame(*store, 401);
    store->quietMoment();
    store->flush();
    if (store->figures().failedTransactions > 0) {
      EXPECT_TRUE(mentions(lines, "works again"));
    }
    test::SqlitePeek peek(file);
    EXPECT_EQ(peek.text("PRAGMA integrity_check"), "ok");
    EXPECT_EQ(peek.rows(), store->entries());
    EXPECT_EQ(store->savedCount(), store->commitCount());
    // The failed transactions took nothing out of the checksums: the file opens as healthy.
    const auto entries = store->entries();
    store.reset();
    const size_t told = lines.size();
    EXPECT_EQ(open()->entries(), entries);
    EXPECT_EQ(lines.size(), told) << lines.back();
  }
}

TEST_F(SaveFaults, QuittingOnAFullDiskSaysWhatIsLost) {
  {
    auto store = open();
    frame(*store, 1);
    store->flush();
    vfs.fillDiskAfter(0);
    frame(*store, 2);
  }  // the clean close tries once more
  vfs.freeDisk();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("failed"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("could not be written; they are lost"), std::string::npos) << lines[1];
  EXPECT_EQ(open()->read("left", 0), 1);  // the last frame written, whole
}

TEST_F(SaveFaults, NoRoomToCreateTheFileKeepsTheGameInMemory) {
  vfs.fillDiskAfter(0);
  auto store = open();
  frame(*store, 1);
  store->flush();
  EXPECT_EQ(store->read("left", 0), 1);
  ASSERT_FALSE(lines.empty());
  EXPECT_TRUE(mentions(lines, file.string())) << lines.front();
  vfs.freeDisk();
  frame(*store, 2);
  store->flush();
  store.reset();
  EXPECT_TRUE(asideFiles(dir.path()).empty());
}

// ---- the write-ahead log after a kill --------------------------------------------------------

TEST_F(SaveFaults, DamagedOrMissingLogLeavesAnEarlierWholeFrame) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& wal, const fs::path& shm)> damage;
  };
  const Case cases[] = {
      {"log deleted", [](const fs::path& wal, const fs::path&) { fs::remove(wal); }},
      {"log and index deleted",
       [](const fs::path& wal, const fs::path& shm) {
         fs::remove(wal);
         fs::remove(shm);
       }},
      {"log cut in the middle of a frame",
       [](const fs::path& wal, const fs::path&) { fs::resize_file(wal, fs::file_size(wal) * 2 / 3 + 100); }},
      {"log with bytes flipped",
       [](const fs::path& wal, const fs::path&) {
         std::string bytes = slurp(wal);
         for (size_t i = bytes.size() / 2; i < bytes.size(); i += 997) bytes[i] = static_cast<char>(~bytes[i]);
         spit(wal, bytes);
       }},
      {"log header garbage", [](const fs::path& wal, const fs::path&) { spit(wal, std::string(64, 'x')); }},
      {"index garbage", [](const fs::path&, const fs::path& shm) { spit(shm, std::string(32768, '\x7f')); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir caseDir;
    file = caseDir.path() / "save.db";
    lines.clear();
    {
      auto store = open();
      for (int n = 1; n <= 50; ++n) frame(*store, n);
      store->flush();        // frame 50 is in the log,
      store->quietMoment();  // then goes into the database itself
      store->flush();
      for (int n = 51; n <= 300; ++n) frame(*store, n);
      store->abandon();  // as a kill leaves it: frames 51..300 only in the log
    }
    c.damage(withSuffix(file, "-wal"), withSuffix(file, "-shm"));

    auto store = open();
    EXPECT_TRUE(store->persistent());
    EXPECT_TRUE(asideFiles(caseDir.path()).empty());
    const int32_t left = store->read("left", -1);
    EXPECT_EQ(left, store->read("right", -2));
    EXPECT_GE(left, 50);
    EXPECT_LE(left, 300);
    frame(*store, 301);  // and it saves again
    store.reset();
    EXPECT_EQ(open()->read("right", 0), 301);
    EXPECT_TRUE(lines.empty()) << lines.front();
  }
}

// ---- a damaged database file -----------------------------------------------------------------

// The rows plain SQLite still reads from a copy of `bytes`, front to back, that are exactly as
// they were saved (key, value and checksum): values a store must never leave behind.
std::vector<std::string> readableIntactKeys(const std::string& bytes, const fs::path& scratch,
                                            const std::map<std::string, std::pair<int64_t, int64_t>>& saved) {
  spit(scratch, bytes);
  std::vector<std::string> keys;
  sqlite3* db = nullptr;
  sqlite3_stmt* s = nullptr;
  if (sqlite3_open_v2(scratch.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
      sqlite3_prepare_v2(db, "SELECT key, value, checksum FROM store", -1, &s, nullptr) == SQLITE_OK) {
    while (sqlite3_step(s) == SQLITE_ROW) {
      if (sqlite3_column_type(s, 0) != SQLITE_TEXT) continue;
      const std::string key(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)),
                            static_cast<size_t>(sqlite3_column_bytes(s, 0)));
      const auto it = saved.find(key);
      if (it != saved.end() && sqlite3_column_type(s, 1) == SQLITE_INTEGER &&
          sqlite3_column_type(s, 2) == SQLITE_INTEGER && sqlite3_column_int64(s, 1) == it->second.first &&
          sqlite3_column_int64(s, 2) == it->second.second)
        keys.push_back(key);
    }
  }
  sqlite3_finalize(s);
  sqlite3_close(db);
  return keys;
}

TEST_F(SaveFaults, DamagedFileIsLoadedOrMovedAsideNeverLost) {
  // A store of a few hundred keys over several pages, closed tidily: the database file alone.
  Entries saved;
  {
    auto store = open();
    for (int i = 0; i < 600; ++i) {
      const std::string key = (i % 3 ? "Skin" : "Monde.") + std::to_string(i);
      store->write(key, i * 7919);
      saved.emplace_back(key, i * 7919);
    }
  }
  std::sort(saved.begin(), saved.end());
  const std::string original = slurp(file);
  ASSERT_GT(original.size(), 8192u);
  std::map<std::string, std::pair<int64_t, int64_t>> savedRows;  // key -> value, checksum
  {
    test::SqlitePeek peek(file);
    sqlite3_stmt* s = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(peek.raw(), "SELECT key, value, checksum FROM store", -1, &s, nullptr), SQLITE_OK);
    while (sqlite3_step(s) == SQLITE_ROW)
      savedRows[reinterpret_cast<const char*>(sqlite3_column_text(s, 0))] = {sqlite3_column_int64(s, 1),
                                                                              sqlite3_column_int64(s, 2)};
    sqlite3_finalize(s);
  }
  ASSERT_EQ(savedRows.size(), saved.size());

  std::mt19937 rng(7);
  int loadedWhole = 0, loadedChanged = 0, movedAside = 0, leftAlone = 0;
  size_t carried = 0, carriedWhole = 0;
  const auto start = std::chrono::steady_clock::now();
  constexpr int kDamages = 1000;
  for (int round = 0; round < kDamages; ++round) {
    std::string bytes = original;
    std::string what;
    if (round % 5 == 0) {
      // At least two bytes: a file cut to nothing is what a crash right after creating it
      // leaves, a fresh store by design (SqliteBackendTest.EmptyFileBecomesAFreshStore), and
      // SQLite takes a file of one byte for an empty one.
      bytes.resize(std::max<size_t>(2, rng() % bytes.size()));
      what = "cut to " + std::to_string(bytes.size()) + " bytes";
    } else {
      const size_t at = rng() % bytes.size();
      const int flips = 1 + static_cast<int>(rng() % 4);
      for (int f = 0; f < flips; ++f) bytes[(at + f * 131) % bytes.size()] ^= static_cast<char>(1 + rng() % 255);
      what = std::to_string(flips) + " bytes flipped from " + std::to_string(at);
    }
    SCOPED_TRACE(what);
    test::TempDir caseDir;
    file = caseDir.path() / "save.db";
    spit(file, bytes);
    lines.clear();

    auto store = open();
    const auto aside = asideFiles(caseDir.path());
    const Entries found = store->entries();
    if (!aside.empty()) {
      ++movedAside;
      ASSERT_EQ(aside.size(), 1u);
      ASSERT_EQ(slurp(aside[0]), bytes) << "moved aside, but not byte for byte";
      ASSERT_TRUE(mentions(lines, aside[0].string()));
      // What it carried over is exactly as saved, and nothing that could be read intact stays behind.
      ASSERT_TRUE(std::includes(saved.begin(), saved.end(), found.begin(), found.end()))
          << "a damaged value was carried over";
      for (const std::string& key : readableIntactKeys(bytes, caseDir.path() / "peek.db", savedRows))
        ASSERT_TRUE(store->has(key)) << key << " could be read intact but was left behind";
      carried += found.size();
      if (found == saved) ++carriedWhole;
    } else if (!store->persistent()) {
      ++leftAlone;
      ASSERT_FALSE(lines.empty()) << "memory only without a word";
      ASSERT_EQ(slurp(file), bytes) << "a file it could not use was changed";
    } else {
      ASSERT_TRUE(lines.empty()) << lines.front();
      if (found == saved) {
        ++loadedWhole;
      } else {
        ++loadedChanged;
        ADD_FAILURE() << "loaded as a healthy store, but with changed values";
      }
    }
    // Whatever it found, the game goes on and saves.
    store->write("probe", round);
    store->commit();
    store->flush();
    if (store->persistent()) {
      ASSERT_FALSE(mentions(lines, "failed")) << lines.back();
      store.reset();
      const size_t told = lines.size();
      ASSERT_EQ(open()->read("probe", -1), round);
      ASSERT_EQ(lines.size(), told) << "the fresh file did not open as healthy: " << lines.back();
    }
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%d damaged files: %d loaded whole, %d loaded with changed values, %d moved aside, %d left alone"
              " (%.1f s)\n",
              kDamages, loadedWhole, loadedChanged, movedAside, leftAlone, seconds);
  std::printf("of the %d moved aside: %zu values carried over (%.1f%% of theirs), all %zu values in %zu of them\n",
              movedAside, carried,
              movedAside ? 100.0 * static_cast<double>(carried) / static_cast<double>(movedAside * saved.size()) : 0.0,
              saved.size(), carriedWhole);
  EXPECT_EQ(loadedChanged, 0);
}

}  // namespace
}  // namespace mv
