// SaveFaults_test.cpp — the save file under faults: a disk that fills up (a VFS that refuses
// writes after so many bytes), a write-ahead log that was deleted, cut short or damaged after a
// kill, and a database file cut short or with bytes flipped at a thousand random places. The
// game never crashes, says what happened and where, keeps its values in memory and retries; a
// file it cannot read is moved aside with its exact bytes, never deleted or overwritten.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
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

std::vector<fs::path> asideFiles(const fs::path& dir) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (name.find(".unreadable-") != std::string::npos && name.find("-wal") == std::string::npos &&
        name.find("-shm") == std::string::npos)
      out.push_back(e.path());
  }
  return out;
}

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
      store->quietMoment();  // frame 50 goes into the database itself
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

  std::mt19937 rng(7);
  int loadedWhole = 0, loadedChanged = 0, movedAside = 0, leftAlone = 0;
  const auto start = std::chrono::steady_clock::now();
  constexpr int kDamages = 1000;
  for (int round = 0; round < kDamages; ++round) {
    std::string bytes = original;
    std::string what;
    if (round % 5 == 0) {
      bytes.resize(rng() % bytes.size());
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
    if (!aside.empty()) {
      ++movedAside;
      ASSERT_EQ(aside.size(), 1u);
      ASSERT_EQ(slurp(aside[0]), bytes) << "moved aside, but not byte for byte";
      ASSERT_TRUE(mentions(lines, aside[0].string()));
      ASSERT_TRUE(store->entries().empty());
    } else if (!store->persistent()) {
      ++leftAlone;
      ASSERT_FALSE(lines.empty()) << "memory only without a word";
      ASSERT_EQ(slurp(file), bytes) << "a file it could not use was changed";
    } else {
      ASSERT_TRUE(lines.empty()) << lines.front();
      ++(store->entries() == saved ? loadedWhole : loadedChanged);
    }
    // Whatever it found, the game goes on and saves.
    store->write("probe", round);
    store->commit();
    store->flush();
    if (store->persistent()) {
      ASSERT_FALSE(mentions(lines, "failed")) << lines.back();
      store.reset();
      ASSERT_EQ(open()->read("probe", -1), round);
    }
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%d damaged files: %d loaded whole, %d loaded with changed values, %d moved aside, %d left alone"
              " (%.1f s)\n",
              kDamages, loadedWhole, loadedChanged, movedAside, leftAlone, seconds);
}

}  // namespace
}  // namespace mv
