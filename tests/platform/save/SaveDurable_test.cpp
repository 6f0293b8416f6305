// SaveDurable_test.cpp — which frames the store syncs to the disk: those that change a durable
// key (a purchase must survive a power cut), and no others (counts change every frame of a run).
// Watched through a VFS that counts the syncs of each file.
#include <gtest/gtest.h>

#include <functional>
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

bool isFlag(std::string_view key) { return key.starts_with("Skin") || key == "Season1Pass"; }

class SaveDurable : public ::testing::Test {
 protected:
  std::unique_ptr<SaveStore> open() {
    auto store = SaveStore::open(file, [this](std::string_view line) { lines.emplace_back(line); });
    store->setDurableKeys(isFlag);
    return store;
  }
  /// Syncs of any file while `frame` is committed and written.
  int64_t syncsOf(SaveStore& store, const std::function<void(SaveStore&)>& frame) {
    store.flush();
    vfs.reset();
    frame(store);
    store.commit();
    store.flush();
    return vfs.allSyncs();
  }

  FaultVfs vfs;
  test::TempDir dir;
  fs::path file = dir.path() / "save.db";
  std::vector<std::string> lines;
};

TEST_F(SaveDurable, FramesChangingAFlagAreSyncedOthersAreNot) {
  struct Case {
    const char* name;
    std::function<void(SaveStore&)> frame;
    bool synced;
  };
  const Case cases[] = {
      {"counts only", [](SaveStore& s) { s.write("Monde", 120); s.write("XP", 7); }, false},
      {"a new flag", [](SaveStore& s) { s.write("Skin1", 1); }, true},
      {"a flag among counts", [](SaveStore& s) { s.write("Monde", 20); s.write("Skin1Sel", 1); }, true},
      {"a flag written unchanged", [](SaveStore& s) { s.write("Skin1", 1); s.write("Monde", 21); }, false},
      {"a flag removed", [](SaveStore& s) { s.remove("Skin1Sel"); }, true},
      {"a count removed", [](SaveStore& s) { s.remove("XP"); }, false},
      {"everything cleared", [](SaveStore& s) { s.clear(); }, true},
      {"nothing", [](SaveStore&) {}, false},
  };
  auto store = open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const uint64_t synced = store->figures().syncedTransactions;
    const int64_t syncs = syncsOf(*store, c.frame);
    if (c.synced) {
      EXPECT_GE(vfs.counts(FaultVfs::Wal).syncs, 1);
      EXPECT_EQ(store->figures().syncedTransactions, synced + 1);
    } else {
      EXPECT_EQ(syncs, 0);  // neither the log nor the database file
      EXPECT_EQ(store->figures().syncedTransactions, synced);
    }
  }
  EXPECT_TRUE(lines.empty());
}

TEST_F(SaveDurable, FlagsLoadedFromTheFileAreDurableToo) {
  open()->write("Season1Pass", 0);
  auto store = open();
  EXPECT_TRUE(store->durable("Season1Pass"));
  EXPECT_GE(syncsOf(*store, [](SaveStore& s) { s.write("Season1Pass", 1); }), 1);
}

TEST_F(SaveDurable, AFlagFoldedIntoLaterFramesStillSyncsThem) {
  auto store = open();
  store->write("Monde", 1);
  store->commit();
  store->flush();
  test::SqlitePeek other(file);
  ASSERT_TRUE(other.exec("BEGIN IMMEDIATE"));  // the writer is stuck; frames fold meanwhile
  store->write("Skin2", 1);
  store->commit();
  for (int frame = 0; frame < 50; ++frame) {
    store->write("Monde", frame + 2);
    store->commit();
  }
  store->flush();  // tried once more and failed, the flag still waiting
  ASSERT_TRUE(other.exec("COMMIT"));
  vfs.reset();
  store->write("Monde", 99);
  store->commit();
  store->flush();
  EXPECT_GE(vfs.counts(FaultVfs::Wal).syncs, 1);
  EXPECT_EQ(other.rows(), (test::SqlitePeek::Entries{{"Monde", 99}, {"Skin2", 1}}));
  EXPECT_EQ(store->savedCount(), store->commitCount());
}

}  // namespace
}  // namespace mv
