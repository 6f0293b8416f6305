// SaveStore_test.cpp — the store the game sees: map semantics on both backends, dirty
// tracking, persistence, frame atomicity across a kill, write failures and unusable locations.
// Needs SQLite directly (to watch the file from a second connection) and POSIX fork().
#include "platform/save/SaveStore.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/save/FoldedBatch.h"
#include "support/Files.h"
#include "support/SqlitePeek.h"

namespace mv {
namespace {
namespace fs = std::filesystem;
using test::SqlitePeek;
using test::TempDir;
using test::slurp;

using Entries = std::vector<std::pair<std::string, int32_t>>;
// The two ends of the value range are ordinary saved values: a store that set one of them apart to
// mean "no such key" would fail the tests that write them.
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();


// Runs `body` in a forked child and returns the raw wait status. The child never returns
// into the test framework.
int inChild(const std::function<int()>& body) {
  // fork() copies only the calling thread, so each body opens its own store in the child instead
  // of using one the parent already has open.
  const pid_t pid = ::fork();
  // _exit() skips static destructors, exit handlers and stdio buffers inherited from the parent,
  // which would otherwise run or be printed twice. Only the low eight bits of the result reach the
  // parent, enough for the small codes used here.
  if (pid == 0) ::_exit(body());
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A death by signal and a normal exit are packed into the same int, so callers ask WIFSIGNALED
  // or WIFEXITED before they take a number out of it.
  return status;
}

// Keys the game never makes but the store must keep apart and intact.
const Entries kAwkwardKeys = {
    {"coins", 1},
    {"Coins", 2},
    {"", 3},
    {" ", 4},
    {"it's \"quoted\"", 5},
    {"'; DROP TABLE store; --", 6},
    {"%_*?", 7},
    {"Schiffsrümpfe", kMax},
    {"宇宙船 🚀", kMin},
    {"tab\tand\nnewline", 0},
    {std::string(20000, 'x'), -1},
};

// Takes a copy, so the constant list can be passed in. Strings compare byte by byte, which is the
// order expected of entries(): the empty key first, "Coins" before "coins", and the key starting
// with a multi-byte character last.
Entries sorted(Entries e) {
  std::sort(e.begin(), e.end());
  return e;
}

// ---- semantics, the same for memory and file ------------------------------------------------

enum class Backend { Memory, File };

// Every TEST_P below runs once per backend, so a difference between the memory store and the file
// store shows up as a failure of just one of the two instances.
class SaveStoreSemantics : public ::testing::TestWithParam<Backend> {
 protected:
  std::unique_ptr<SaveStore> make() {
    // Only the file store gets a log callback; for the memory backend `lines` stays empty whatever
    // happens.
    return GetParam() == Backend::Memory
               ? SaveStore::memory()
               : SaveStore::open(dir.path() / "save.db",
                                 [this](std::string_view line) { lines.emplace_back(line); });
  }
  // The store is a local of the test body and is already closed here, so a line logged while
  // closing counts too. The message after << is evaluated only on failure, so front() is not
  // reached on an empty vector.
  void TearDown() override { EXPECT_TRUE(lines.empty()) << lines.front(); }

  TempDir dir;
  std::vector<std::string> lines;
};

TEST_P(SaveStoreSemantics, FallbackOnlyForAbsentKeys) {
  auto store = make();
  EXPECT_EQ(store->read("coins", 42), 42);
  EXPECT_FALSE(store->has("coins"));
  // Zero is a saved value like any other: the read must now give 0, not the fallback 42.
  store->write("coins", 0);
  EXPECT_TRUE(store->has("coins"));
  EXPECT_EQ(store->read("coins", 42), 0);
  store->write("coins", kMin);
  EXPECT_EQ(store->read("coins", 42), kMin);
}

TEST_P(SaveStoreSemantics, AKeyIsItsTextNotWhereTheTextLies) {
  auto store = make();
  char key[] = "Skin1";
  // Both names have five characters, so the memcpy below changes the text while the view keeps its
  // pointer and length. A store that recognised keys by address would answer 1 instead of -1 on
  // the first read after it.
  const std::string_view asked(key, 5);
  store->write(asked, 1);
  std::memcpy(key, "Skin2", 5);  // the same buffer now names another key
  EXPECT_EQ(store->read(asked, -1), -1);
  store->write(asked, 2);
  EXPECT_EQ(store->read("Skin1", -1), 1);
  EXPECT_EQ(store->read("Skin2", -1), 2);
  store->remove(asked);
  EXPECT_FALSE(store->has(asked));
  store->write(asked, 3);  // written again after the removal: a new entry, found
  EXPECT_EQ(store->read(asked, -1), 3);
  store->clear();
  EXPECT_EQ(store->read(asked, -1), -1);
  store->write(asked, 4);
  store->commit();
  // Skin1 went with the clear and was not written again, so only the last write through the view
  // is left.
  EXPECT_EQ(store->entries(), (Entries{{"Skin2", 4}}));
}

TEST_P(SaveStoreSemantics, RemoveAndClear) {
  auto store = make();
  store->remove("never-written");  // no error, no change
  store->write("a", 1);
  store->write("b", 2);
  store->remove("a");
  EXPECT_FALSE(store->has("a"));
  EXPECT_EQ(store->entries(), (Entries{{"b", 2}}));

  store->clear();
  EXPECT_TRUE(store->entries().empty());
  store->write("c", 3);  // the same frame: clear, then writes
  // The clear must not swallow writes that follow it in the same frame, and b must not come back
  // with them.
  EXPECT_EQ(store->entries(), (Entries{{"c", 3}}));
  EXPECT_EQ(store->read("b", -1), -1);
}

TEST_P(SaveStoreSemantics, KeysAreOpaqueCaseSensitiveText) {
  auto store = make();
  for (const auto& [key, value] : kAwkwardKeys) store->write(key, value);
  // No key in the list holds 99, so a lost key cannot pass by returning the fallback.
  for (const auto& [key, value] : kAwkwardKeys) EXPECT_EQ(store->read(key, 99), value) << key.substr(0, 40);
  EXPECT_FALSE(store->has("COINS"));
  EXPECT_EQ(store->entries(), sorted(kAwkwardKeys));
}

TEST_P(SaveStoreSemantics, OnlyRealChangesAreCommitted) {
  struct Case {
    const char* name;
    std::function<void(SaveStore&)> frame;
    bool changes;
  };
  // The cases run in turn on one store and build on each other: a goes from 1 to 2, b is added and
  // removed again, the first clear takes a away, and the second finds nothing. Reordering them
  // changes what is expected.
  const Case cases[] = {
      {"nothing", [](SaveStore&) {}, false},
      {"same value again", [](SaveStore& s) { s.write("a", 1); }, false},
      {"new value", [](SaveStore& s) { s.write("a", 2); }, true},
      {"new key", [](SaveStore& s) { s.write("b", 0); }, true},
      {"remove absent key", [](SaveStore& s) { s.remove("zzz"); }, false},
      {"remove present key", [](SaveStore& s) { s.remove("b"); }, true},
      {"clear", [](SaveStore& s) { s.clear(); }, true},
      {"clear when empty", [](SaveStore& s) { s.clear(); }, false},
  };
  auto store = make();
  store->write("a", 1);
  store->commit();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const uint64_t before = store->commitCount();
    c.frame(*store);
    store->commit();
    // However many keys a frame changes, commit() counts it once; a frame that leaves everything
    // as it was is not counted at all.
    EXPECT_EQ(store->commitCount() - before, c.changes ? 1u : 0u);
  }
}

// The generator replaces the default index in the test names, so a failing instance says which
// backend it ran on.
INSTANTIATE_TEST_SUITE_P(Backends, SaveStoreSemantics, ::testing::Values(Backend::Memory, Backend::File),
                         [](const auto& info) { return info.param == Backend::Memory ? "Memory" : "File"; });

// ---- the file ------------------------------------------------------------------------------

class SaveStoreFile : public ::testing::Test {
 protected:
  // All stores opened this way share one path and one list of lines. Used as a temporary, as in
  // open()->entries(), the store is closed again at the end of that statement.
  std::unique_ptr<SaveStore> open() {
    return SaveStore::open(file, [this](std::string_view line) { lines.emplace_back(line); });
  }

  TempDir dir;
  // Initialised from `dir`, so it has to stay declared after it.
  fs::path file = dir.path() / "save.db";
  std::vector<std::string> lines;
};

TEST_F(SaveStoreFile, EverythingSurvivesReopening) {
  {
    auto store = open();
    EXPECT_TRUE(store->persistent());
    for (const auto& [key, value] : kAwkwardKeys) store->write(key, value);
    // Written and removed in two separate commits, so the removal itself has to reach the file;
    // dropping the key from memory alone would bring it back on reopening.
    store->write("gone", 5);
    store->commit();
    store->remove("gone");
    store->commit();
  }
  EXPECT_EQ(open()->entries(), sorted(kAwkwardKeys));
  EXPECT_TRUE(lines.empty());
}

TEST_F(SaveStoreFile, ClearAndWritesInOneFrameLeaveThatFrame) {
  {
    auto store = open();
    store->write("a", 1);
    store->write("b", 2);
    store->commit();
    // The frame clears and then writes: a must vanish although no removal names it, b must end as
    // 5 rather than 2, and d is new.
    store->clear();
    store->write("b", 5);
    store->write("d", 6);
    store->commit();
  }
  EXPECT_EQ(open()->entries(), (Entries{{"b", 5}, {"d", 6}}));
}

TEST_F(SaveStoreFile, ClosingCommitsWhatIsPending) {
  // The temporary store is destroyed at the semicolon, and its destructor must commit and write
  // the value before the next line opens the file again.
  open()->write("coins", 7);  // never committed by hand
  EXPECT_EQ(open()->read("coins", 0), 7);
}

TEST_F(SaveStoreFile, FrameWithoutChangeTouchesNoFile) {
  auto store = open();
  for (int i = 0; i < 10; ++i) store->write("key" + std::to_string(i), i);
  store->commit();
  // commit() only hands the frame over. Without waiting here, a late write could change the
  // figures taken below and look like one made by an idle frame.
  store->flush();
  SqlitePeek peek(file);
  // Read through the second connection before and after: it must stay put over the hundred idle
  // frames and move once key3 really changes.
  const int64_t version = peek.dataVersion();
  // The suffix is appended to a temporary copy of the path; += on `file` itself would change the
  // path for the rest of the test.
  const auto walSize = fs::file_size(fs::path(file) += "-wal");
  const uint64_t commits = store->commitCount();

  for (int frame = 0; frame < 100; ++frame) {
    for (int i = 0; i < 10; ++i) store->write("key" + std::to_string(i), i);
    store->remove("never-there");
    store->commit();
  }
  store->flush();
  EXPECT_EQ(store->commitCount(), commits);
  EXPECT_EQ(peek.dataVersion(), version);
  EXPECT_EQ(fs::file_size(fs::path(file) += "-wal"), walSize);

  store->write("key3", 33);
  store->commit();
  store->flush();
  EXPECT_NE(peek.dataVersion(), version);
  // key0 to key9 sort by their digit, so row 3 is key3.
  EXPECT_EQ(peek.rows().at(3), (std::pair<std::string, int32_t>{"key3", 33}));
}

TEST_F(SaveStoreFile, AbandonKeepsHandedOverFramesOnly) {
  {
    auto store = open();
    store->write("a", 1);
    store->commit();
    store->flush();
    store->write("b", 2);
    store->commit();  // handed over, perhaps not yet written
    store->write("c", 3);
    store->write("a", 100);  // never committed
    // Only the uncommitted frame is given up: b was handed over and must be found on reopening,
    // while c and the new value of a must not, which leaves a at 1.
    store->abandon();
    EXPECT_FALSE(store->persistent());
    EXPECT_TRUE(fs::exists(fs::path(file) += "-wal"));  // left as a killed process leaves it
  }
  EXPECT_EQ(open()->entries(), (Entries{{"a", 1}, {"b", 2}}));
  EXPECT_TRUE(lines.empty());
}

TEST_F(SaveStoreFile, KilledProcessKeepsFlushedFramesAndNoHalfFrame) {
  constexpr int kFlushed = 300;
  const int status = inChild([&] {
    // No log callback: the child works on its own copy of `lines`, so nothing it added there would
    // reach the parent.
    auto store = SaveStore::open(file, {});
    for (int frame = 1;; ++frame) {
      // Two keys per frame, always equal within a frame: a mix of frames would show.
      store->write("left", frame);
      store->write("right", frame);
      store->commit();
      // The one promise the parent can check: up to here everything is written. Frames 301 to 5300
      // may or may not have made it, so the test accepts whichever of them is found, as long as it
      // is whole.
      if (frame == kFlushed) store->flush();
      if (frame == kFlushed + 5000) ::raise(SIGKILL);
    }
    // Never reached, as the loop ends only with the signal; it gives the lambda the int result
    // that inChild() asks for.
    return 0;
  });
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_EQ(WTERMSIG(status), SIGKILL);

  auto store = open();
  EXPECT_TRUE(lines.empty()) << lines.front();
  EXPECT_GE(store->read("left", 0), kFlushed);
  // The two fallbacks differ, so two missing keys do not count as equal.
  EXPECT_EQ(store->read("left", 0), store->read("right", -1));
}

TEST_F(SaveStoreFile, UnreadableFileIsMovedAsideAndTheStoreStartsEmpty) {
  const std::string garbage = "MORVALON SAVE v0\n\x01\x02\x03 not a database";
  // The temporary stream is closed at the end of the statement, so all bytes are in the file
  // before the store opens it.
  std::ofstream(file, std::ios::binary) << garbage;
  {
    auto store = open();
    EXPECT_TRUE(store->persistent());
    EXPECT_TRUE(store->entries().empty());
    store->write("coins", 1);
  }
  // One line for opening, writing and closing together; the checks below want both the save's path
  // and its new name in it.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(file.string()), std::string::npos) << lines[0];
  std::vector<fs::path> aside;
  for (const auto& e : fs::directory_iterator(dir.path())) {
    // rfind() with position 0 matches only at the start, so this tests for the prefix; what
    // follows the dash is left open.
    if (e.path().filename().string().rfind("save.db.unreadable-", 0) == 0) aside.push_back(e.path());
  }
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_NE(lines[0].find(aside[0].string()), std::string::npos) << lines[0];
  EXPECT_EQ(slurp(aside[0]), garbage);
  EXPECT_EQ(open()->entries(), (Entries{{"coins", 1}}));
}

TEST_F(SaveStoreFile, WriteFailuresAreLoggedOnceRetriedAndNothingIsLost) {
  auto store = open();
  store->write("a", 1);
  store->commit();
  store->flush();

  SqlitePeek other(file);
  // SQLite allows one writer at a time, so while this transaction is open the store's own writes
  // fail, though its values in memory go on changing.
  ASSERT_TRUE(other.exec("BEGIN IMMEDIATE"));  // another process holds the write lock
  store->write("b", 2);
  store->commit();
  store->flush();
  // This frame is refused like the one before it and has to wait with it. Its clear outdates both
  // a, already in the file, and b, still waiting, so neither may turn up at the end.
  store->clear();
  store->write("c", 3);
  store->commit();
  store->flush();
  ASSERT_EQ(lines.size(), 1u);  // the same kind of failure twice: told once
  EXPECT_NE(lines[0].find(file.string()), std::string::npos) << lines[0];
  EXPECT_EQ(store->read("c", 0), 3);  // memory is unaffected

  ASSERT_TRUE(other.exec("COMMIT"));
  // Nothing is written just because the lock is free; the next frame brings the waiting changes
  // along: the clear, c and then d.
  store->write("d", 4);
  store->commit();
  store->flush();
  EXPECT_EQ(other.rows(), (Entries{{"c", 3}, {"d", 4}}));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[1].find("works again"), std::string::npos) << lines[1];
}

TEST_F(SaveStoreFile, FramesFoldedWhileTheWriterIsStuckAllArrive) {
  auto store = open();
  store->write("seed", 1);
  store->commit();
  store->flush();
  SqlitePeek other(file);
  ASSERT_TRUE(other.exec("BEGIN IMMEDIATE"));  // the writer stalls on the lock meanwhile

  // Writes, removals and the odd clear over a few keys, in a fixed pseudo-random order.
  uint32_t rng = 12345;
  // Unsigned arithmetic wraps by definition, so each run draws the same numbers and a failure can
  // be repeated.
  auto next = [&rng] { return rng = rng * 1103515245u + 12345u; };
  for (int frame = 0; frame < 3000; ++frame) {
    for (int op = 0; op < 4; ++op) {
      // Only seven keys and five values, so frames keep hitting the same keys and many writes
      // change nothing, which gives the folding plenty of overlaps to get wrong.
      const std::string key = "k" + std::to_string(next() % 7);
      switch (next() % 10) {
        case 0:
          store->remove(key);
          break;
        case 1:
          // A clear needs a second draw divisible by 50; otherwise this step does nothing.
          // Frequent clears would keep wiping out the history that is meant to build up.
          if (next() % 50 == 0) store->clear();
          break;
        default:
          store->write(key, static_cast<int32_t>(next() % 5));
          break;
      }
    }
    store->commit();
  }
  ASSERT_TRUE(other.exec("COMMIT"));
  store->flush();
  // The file, written from folded frames, must equal the memory that took all 12000 steps one by
  // one.
  EXPECT_EQ(other.rows(), store->entries());
  // Copied before the store is closed, to compare with what a new store reads from the file.
  const Entries entries = store->entries();
  store.reset();
  EXPECT_EQ(open()->entries(), entries);  // and its checksums hold
  // No flush() was asked for while the lock was held, so the wait is not expected to be reported
  // as a failure.
  EXPECT_TRUE(lines.empty()) << lines.front();
}

TEST_F(SaveStoreFile, QuietMomentMovesTheLogIntoTheDatabase) {
  auto store = open();
  for (int i = 0; i < 1000; ++i) store->write("key" + std::to_string(i), i);
  store->commit();
  store->flush();
  // The thousand keys are in the log by now, not yet all in the database file, so this size can
  // still grow.
  const auto before = fs::file_size(file);

  store->quietMoment();
  // Waits for the move that quietMoment() asked for; the size would otherwise be read too early.
  store->flush();
  EXPECT_GT(fs::file_size(file), before);
  EXPECT_EQ(SqlitePeek(file).rows().size(), 1000u);
}

// Each case runs in a child process, as an unprivileged user when the tests run as root (root
// would write into read-only folders regardless). Exit codes name the check that failed.
TEST_F(SaveStoreFile, UnusableLocationKeepsTheGameRunningInMemory) {
  struct Case {
    const char* name;
    fs::path target;
    // Empty means that nothing can be read there: value_or(-1) then equals the fallback of the
    // read it is compared with.
    std::optional<int32_t> savedBefore;  // a value stored there while it was still writable
  };
  const fs::path blocker = dir.path() / "blocker";
  std::ofstream(blocker) << "a file where a folder should be";
  const fs::path readOnly = dir.path() / "read-only";
  fs::create_directory(readOnly);
  const fs::path readOnlyWithSave = dir.path() / "read-only-with-save";
  fs::create_directory(readOnlyWithSave);
  SaveStore::open(readOnlyWithSave / "save.db", {})->write("coins", 77);
  const fs::path readOnlyAfterKill = dir.path() / "read-only-after-kill";
  {
    auto store = SaveStore::open(readOnlyAfterKill / "save.db", {});
    store->write("coins", 88);  // only in the write-ahead log, as a kill leaves it
    store->commit();
    store->abandon();
  }
  ASSERT_TRUE(fs::exists(readOnlyAfterKill / "save.db-wal"));
  fs::remove(readOnlyAfterKill / "save.db-shm");  // as after copying the save to another machine
  const fs::path readOnlyDamaged = dir.path() / "read-only-damaged";
  {
    auto store = SaveStore::open(readOnlyDamaged / "save.db", {});
    store->write("coins", 66);
    // Left to the closing store to commit, so this save ends up tidy, with both values in it.
    store->write("gems", 3);
  }
  // Plain SQL changes the value but not the checksum stored beside it, so the gems row no longer
  // matches while coins stays intact.
  ASSERT_TRUE(SqlitePeek(readOnlyDamaged / "save.db").exec("UPDATE store SET value = 4 WHERE key = 'gems'"));
  // Write permission goes last, once all the saves are prepared. Without it on the folder, SQLite
  // can create neither a database nor the log and index files beside one.
  ASSERT_EQ(::chmod(readOnly.c_str(), 0555), 0);
  ASSERT_EQ(::chmod(readOnlyWithSave.c_str(), 0555), 0);
  ASSERT_EQ(::chmod(readOnlyAfterKill.c_str(), 0555), 0);
  ASSERT_EQ(::chmod(readOnlyDamaged.c_str(), 0555), 0);

  const Case cases[] = {
      {"folder path is a file", blocker / "save.db", std::nullopt},
      {"read-only folder", readOnly / "save.db", std::nullopt},
      {"subfolder of a read-only folder", readOnly / "morvalon" / "save.db", std::nullopt},
      {"existing save in a read-only folder", readOnlyWithSave / "save.db", 77},
      {"save with its log but no index in a read-only folder", readOnlyAfterKill / "save.db", 88},
      {"damaged save in a read-only folder: its intact values", readOnlyDamaged / "save.db", 66},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int status = inChild([&] {
      // The group is changed first: after setuid() the process no longer has the right to change
      // it.
      if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return 10;
      std::vector<std::string> seen;
      auto store = SaveStore::open(c.target, [&](std::string_view line) { seen.emplace_back(line); });
      if (store->persistent()) return 11;
      // The line has to name the folder at fault, and there must be exactly one.
      if (seen.size() != 1 || seen[0].find(c.target.parent_path().string()) == std::string::npos) return 12;
      if (store->read("coins", -1) != c.savedBefore.value_or(-1)) return 13;
      if (store->has("gems")) return 16;  // only the damaged save had it, damaged
      store->write("coins", 5);
      store->commit();
      store->quietMoment();
      store->flush();
      if (store->read("coins", 0) != 5) return 14;
      store.reset();
      // Counted after the close, so neither the retry in quietMoment() nor the loss of the unsaved
      // value may add a second line.
      return seen.size() == 1 ? 0 : 15;
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
  // The child must not have left even an empty file behind.
  EXPECT_FALSE(fs::exists(readOnly / "save.db"));
  // The parent opens this save normally again, which needs a writable folder; finding 88 rather
  // than 5 shows that the child's write stayed in its memory.
  ASSERT_EQ(::chmod(readOnlyAfterKill.c_str(), 0755), 0);
  EXPECT_EQ(SaveStore::open(readOnlyAfterKill / "save.db", {})->read("coins", 0), 88);  // the file as it was
}

TEST_F(SaveStoreFile, ALocationThatBecomesUsableGetsTheWholeSession) {
  const fs::path blocker = dir.path() / "blocked";
  std::ofstream(blocker) << "a file where the save folder should be";
  const fs::path target = blocker / "save.db";
  auto store = SaveStore::open(target, [this](std::string_view line) { lines.emplace_back(line); });
  ASSERT_FALSE(store->persistent());
  ASSERT_EQ(lines.size(), 1u);
  store->write("coins", 5);
  store->write("Skin1", 1);
  store->commit();
  store->quietMoment();  // still blocked: tried again without a word
  EXPECT_FALSE(store->persistent());
  EXPECT_EQ(lines.size(), 1u);

  fs::remove(blocker);
  store->write("coins", 6);
  store->commit();
  // The retry has to bring over everything held in memory, not only the latest frame: Skin1 was
  // committed while the folder was still blocked.
  store->quietMoment();
  ASSERT_TRUE(store->persistent());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[1].find(target.string()), std::string::npos) << lines[1];
  EXPECT_NE(lines[1].find("can be written now"), std::string::npos) << lines[1];
  store->write("XP", 3);  // and it saves on as usual
  store->commit();
  store.reset();
  // Capitals come before small letters in byte order, hence XP before coins.
  EXPECT_EQ(SaveStore::open(target, {})->entries(), (Entries{{"Skin1", 1}, {"XP", 3}, {"coins", 6}}));
}

TEST_F(SaveStoreFile, AFileAnotherGameWroteMeanwhileIsNeverOverwritten) {
  const fs::path blocker = dir.path() / "blocked";
  std::ofstream(blocker) << "a file where the save folder should be";
  const fs::path target = blocker / "save.db";
  auto store = SaveStore::open(target, [this](std::string_view line) { lines.emplace_back(line); });
  ASSERT_FALSE(store->persistent());
  store->write("coins", 5);
  store->commit();
  fs::remove(blocker);
  // Opened, written and closed within this statement, so a complete save is already there when the
  // first store tries again.
  SaveStore::open(target, {})->write("coins", 99);  // another game, saved and closed
  store->quietMoment();
  EXPECT_FALSE(store->persistent());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[1].find("changed by another game"), std::string::npos) << lines[1];
  store->quietMoment();  // said once, not tried again
  EXPECT_EQ(lines.size(), 2u);
  // Each side keeps its own value: 5 in this game's memory, 99 in the file, even after this store
  // closes.
  EXPECT_EQ(store->read("coins", 0), 5);
  store.reset();
  EXPECT_EQ(SaveStore::open(target, {})->read("coins", 0), 99);
}

// ---- where the file lives --------------------------------------------------------------------

TEST(SaveStoreLocation, FollowsXdgDataHomeThenHome) {
  struct Case {
    const char* xdg;  // nullptr: unset
    const char* home;
    const char* expected;
  };
  // An absolute XDG_DATA_HOME wins. Unset, empty and relative values all fall back to .local/share
  // under HOME.
  const Case cases[] = {
      {"/data/xdg", "/home/kai", "/data/xdg/morvalon/save.db"},
      {nullptr, "/home/kai", "/home/kai/.local/share/morvalon/save.db"},
      {"", "/home/kai", "/home/kai/.local/share/morvalon/save.db"},
      {"relative/xdg", "/home/kai", "/home/kai/.local/share/morvalon/save.db"},
  };
  // Copies the value, because the pointer from getenv() may not outlive a later setenv() of the
  // same name.
  auto saved = [](const char* name) -> std::optional<std::string> {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
  };
  // A variable that was unset is unset again, not set to an empty string.
  auto restore = [](const char* name, const std::optional<std::string>& v) {
    v ? ::setenv(name, v->c_str(), 1) : ::unsetenv(name);
  };
  const auto xdg = saved("XDG_DATA_HOME");
  const auto home = saved("HOME");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xdg ? c.xdg : "(unset)");
    c.xdg ? ::setenv("XDG_DATA_HOME", c.xdg, 1) : ::unsetenv("XDG_DATA_HOME");
    ::setenv("HOME", c.home, 1);
    EXPECT_EQ(SaveStore::defaultLocation(), fs::path(c.expected));
  }
  // The environment belongs to the whole process, so tests that run later would otherwise see the
  // last case's folders.
  restore("XDG_DATA_HOME", xdg);
  restore("HOME", home);
}

// ---- batches folded by a writer that fell behind --------------------------------------------

TEST(SaveBatch, FoldedFramesEqualApplyingThemInTurn) {
  using Changes = std::vector<SaveBatch::Change>;
  auto batch = [](bool clears, Changes changes) {
    SaveBatch b;
    b.clearsAll = clears;
    b.changes = std::move(changes);
    return b;
  };
  // A change without a value is a removal.
  constexpr std::nullopt_t gone = std::nullopt;
  struct Case {
    const char* name;
    SaveBatch first, later, expected;  // expected after append() and compact()
  };
  // compact() leaves one change per key, sorted: {b 2, a 1} followed by {c 4, b 3} gives a 1, b 3,
  // c 4. After a clear, removals have nothing left to remove, so in the last case x goes, a goes
  // with its write, and only b stays.
  Case cases[] = {
      {"later value wins", batch(false, {{"b", 2}, {"a", 1}}), batch(false, {{"c", 4}, {"b", 3}}),
       batch(false, {{"a", 1}, {"b", 3}, {"c", 4}})},
      {"last change within a frame wins", batch(false, {{"a", 1}, {"a", gone}, {"a", 7}}), batch(false, {}),
       batch(false, {{"a", 7}})},
      {"removal after write", batch(false, {{"a", 1}}), batch(false, {{"a", gone}}),
       batch(false, {{"a", gone}})},
      {"write after removal", batch(false, {{"a", gone}}), batch(false, {{"a", 5}}),
       batch(false, {{"a", 5}})},
      {"later clear drops earlier changes", batch(false, {{"a", 1}}), batch(true, {{"b", 2}}),
       batch(true, {{"b", 2}})},
      {"earlier clear stays, moot removals go", batch(true, {{"a", 1}, {"x", gone}}),
       batch(false, {{"b", 2}, {"a", gone}}), batch(true, {{"b", 2}})},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.first.append(std::move(c.later));
    EXPECT_TRUE(c.later.empty());
    c.first.compact();
    EXPECT_EQ(c.first.clearsAll, c.expected.clearsAll);
    EXPECT_EQ(c.first.changes, c.expected.changes);
  }
}

TEST(FoldedBatch, FoldsFramesToTheirLastChangePerKey) {
  using Changes = std::vector<SaveBatch::Change>;
  constexpr std::nullopt_t gone = std::nullopt;
  auto frame = [](bool clears, Changes changes) {
    SaveBatch b;
    b.clearsAll = clears;
    b.changes = std::move(changes);
    return b;
  };
  struct Case {
    const char* name;
    std::vector<SaveBatch> frames;
    SaveBatch expected;
  };
  std::vector<Case> cases;
  // A lone frame keeps its repeated key: folding starts only with a second frame.
  cases.push_back({"one frame goes over as it is",
                   {frame(false, {{"a", 1}, {"a", gone}, {"a", 2}})},
                   frame(false, {{"a", 1}, {"a", gone}, {"a", 2}})});
  // a and b keep places 0 and 1 and take their latest values, b passing through a removal to 5; c
  // is new and goes to the end.
  cases.push_back({"later frames update in place and append new keys",
                   {frame(false, {{"a", 1}, {"b", 2}}), frame(false, {{"b", gone}, {"c", 3}}),
                    frame(false, {{"a", 4}, {"b", 5}})},
                   frame(false, {{"a", 4}, {"b", 5}, {"c", 3}})});
  // The update must land on the last of the three entries for a. Put into the first, it would be
  // overridden by the 2 after it when the changes are applied in order.
  cases.push_back({"a key named twice in the first frame",
                   {frame(false, {{"a", 1}, {"a", gone}, {"a", 2}}), frame(false, {{"a", 3}})},
                   frame(false, {{"a", 1}, {"a", gone}, {"a", 3}})});
  // The clear drops a's old entry, so the later a is appended after b instead of updating a place
  // that no longer exists.
  cases.push_back({"a clear replaces what came before",
                   {frame(false, {{"a", 1}}), frame(true, {{"b", 2}}), frame(false, {{"a", 3}})},
                   frame(true, {{"b", 2}, {"a", 3}})});
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    FoldedBatch folded;
    // Not const, because add() takes the changes out of the frame and leaves it empty.
    for (SaveBatch& f : c.frames) {
      folded.add(f);
      EXPECT_TRUE(f.empty());
    }
    EXPECT_EQ(folded.batch().clearsAll, c.expected.clearsAll);
    EXPECT_EQ(folded.batch().changes, c.expected.changes);
  }
}

TEST(FoldedBatch, StartsAfreshOnceTheBatchWasTaken) {
  FoldedBatch folded;
  SaveBatch first, second, third;
  first.changes = {{"x", 1}, {"y", 2}, {"z", 3}};
  second.changes = {{"z", 4}};
  folded.add(first);
  folded.add(second);  // builds the index: z is change 2
  SaveBatch taken;
  // The batch is emptied through the reference, without a call that tells `folded` about it, so it
  // has to notice by itself that its index is out of date.
  std::swap(taken, folded.batch());  // what the writer does on hand-over
  ASSERT_TRUE(folded.empty());

  third.changes = {{"z", 5}};
  SaveBatch fourth;
  fourth.changes = {{"w", 6}, {"z", 7}};
  folded.add(third);
  // z is now change 0 of the new batch, so it becomes 7 in place and w is appended. The old index
  // would still say place 2, past the end of a batch with one change.
  folded.add(fourth);
  EXPECT_EQ(folded.batch().changes, (std::vector<SaveBatch::Change>{{"z", 7}, {"w", 6}}));
}

// A reader that remembers edits() may skip its look-ups while the number stays: so every step
// that leaves the store holding something else must move it, and nothing else may.
TEST(SaveStoreEdits, MoveWithEveryChangeOfWhatTheStoreHoldsAndOnlyThen) {
  struct Step {
    const char* what;
    void (*act)(SaveStore&);
    bool moves;
  };
  // The steps run in order on one store, each starting from what the last one left: b is still
  // there for the first clear, and the second finds the store empty.
  const Step steps[] = {
      {"a new key", [](SaveStore& s) { s.write("a", 1); }, true},
      {"the same value again", [](SaveStore& s) { s.write("a", 1); }, false},
      {"another value", [](SaveStore& s) { s.write("a", 2); }, true},
      {"a commit", [](SaveStore& s) { s.commit(); }, false},
      {"the key removed", [](SaveStore& s) { s.remove("a"); }, true},
      {"an absent key removed", [](SaveStore& s) { s.remove("a"); }, false},
      {"a key written after a commit", [](SaveStore& s) { s.commit(), s.write("b", 0); }, true},
      {"all cleared", [](SaveStore& s) { s.clear(); }, true},
      {"an empty store cleared", [](SaveStore& s) { s.commit(), s.clear(); }, false},
  };
  std::unique_ptr<SaveStore> store = SaveStore::memory();
  for (const Step& step : steps) {
    const uint64_t before = store->edits();
    step.act(*store);
    // Only whether the number moved is checked, not by how much, which is all that a reader
    // comparing it with a remembered one needs.
    EXPECT_EQ(store->edits() != before, step.moves) << step.what;
  }
}

}  // namespace
}  // namespace mv
