// The desktop reminders in the save file, through the save store: written in the frame's
// transaction with its values (a full disk takes both or neither), an older game's file with
// the table read as ever, a table of that name that is not ours left alone, another process
// holding the file, a second game on the save (the lock), and a save made again at its path.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/notify/Notifications.h"
#include "platform/save/SaveStore.h"
#include "reliability/FaultVfs.h"
#include "support/Files.h"
#include "support/SqlitePeek.h"

namespace mv {
namespace {
namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

Clock::LocalTime at(const char* text) { return *Clock::parse(text); }

/// The titles in the file's reminders table by identifier; "(no table)" without one.
Lines titlesIn(const fs::path& file) {
  Lines titles;
  sqlite3* db = nullptr;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
      sqlite3_prepare_v2(db, "SELECT title FROM notifications ORDER BY id", -1, &st, nullptr) == SQLITE_OK) {
    while (sqlite3_step(st) == SQLITE_ROW) titles.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
  } else {
    titles.emplace_back("(no table)");
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return titles;
}

bool contains(const Lines& lines, const std::string& part) {
  for (const std::string& l : lines)
    if (l.find(part) != std::string::npos) return true;
  return false;
}

/// A game's session: its store on the save and the desktop reminders through it, closed as the
/// game closes them (the reminders, then the store).
struct Session {
  Lines lines;
  std::vector<SaveProblem> problems;
  std::unique_ptr<SaveStore> store;
  std::unique_ptr<Notifications> reminders;

  explicit Session(const fs::path& file) {
    store = SaveStore::open(
        file, [this](std::string_view l) { lines.emplace_back(l); },
        [this](const SaveProblem& p) { problems.push_back(p); });
    reminders = Notifications::desktop(*store, [this](std::string_view l) { lines.emplace_back(l); });
  }
  ~Session() {
    reminders.reset();
    store.reset();
  }
  void schedule(const char* title) { reminders->schedule(title, "Text", at("2030-01-01T10:00:00"), "channel_id"); }
  /// The frame ends and the writer has written it.
  void endFrame() {
    store->commit();
    store->flush();
  }
};

/// A save as an older game leaves it: the store's table, then the reminders' table made beside
/// it through a connection of its own, with `titles` pending.
void olderGamesSave(const fs::path& file, const Lines& titles, const char* table =
                        "CREATE TABLE notifications (id INTEGER PRIMARY KEY, title TEXT NOT NULL, text TEXT NOT NULL, "
                        "fire INTEGER NOT NULL, channel TEXT NOT NULL)") {
  {
    auto store = SaveStore::open(file, {});
    store->write("Monde", 300);
  }
  test::SqlitePeek peek(file);
  peek.exec(table);
  for (const std::string& t : titles)
    peek.exec("INSERT INTO notifications (title, text, fire, channel) VALUES ('" + t + "', 'Text', 1, 'channel_id')");
}

// The disk fills at every point of the frame's transaction: the reminder and the frame's value
// are in the file together or not at all, and once there is room both arrive.
TEST(SavedReminders, AReminderGoesIntoTheFileWithItsFramesValuesOrNotAtAll) {
  for (int64_t room = 0; room <= 24000; room += 1000) {
    SCOPED_TRACE("room for " + std::to_string(room) + " bytes");
    test::TempDir dir;
    const fs::path file = dir.path() / "save.db";
    test::FaultVfs vfs;
    Session s(file);
    s.store->write("Monde", 1);
    s.endFrame();

    vfs.fillDiskAfter(room);
    s.schedule("Eins");
    s.store->write("Monde", 2);
    s.endFrame();
    const bool failed = s.store->figures().failedTransactions > 0;
    {
      test::SqlitePeek peek(file);
      EXPECT_EQ(peek.text("PRAGMA integrity_check"), "ok");
      const int64_t monde = peek.integer("SELECT value FROM store WHERE key = 'Monde'");
      EXPECT_EQ(titlesIn(file), monde == 2 ? Lines{"Eins"} : Lines{}) << "Monde " << monde;
      EXPECT_EQ(monde, failed ? 1 : 2);
    }

    vfs.freeDisk();
    s.store->write("XP", 1);
    s.endFrame();
    EXPECT_EQ(titlesIn(file), Lines{"Eins"});
    EXPECT_EQ(test::SqlitePeek(file).integer("SELECT value FROM store WHERE key = 'Monde'"), 2);
  }
}

// What a start finds in the reminders' table of a save, and what it says.
TEST(SavedReminders, AStartReadsAndClearsWhatTheFileHoldsOrLeavesWhatIsNotOurs) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> make;
    Lines said;           // the reminders' lines at the start
    Lines leftAtStart;    // the table once the start is done
    Lines afterAFrame;    // … and after a frame that scheduled "Neu"
  };
  const std::string otherColumns =
      "CREATE TABLE notifications (id INTEGER PRIMARY KEY, title TEXT NOT NULL, text TEXT NOT NULL, fire INTEGER NOT "
      "NULL, channel TEXT NOT NULL, shown INTEGER)";
  const Case cases[] = {
      {"a fresh save", [](const fs::path&) {},
       {"Notifications: the player is back; dropped 0 pending reminders from before this start"}, {}, {"Neu"}},
      {"an older game's save with two reminders", [](const fs::path& f) { olderGamesSave(f, {"Alt1", "Alt2"}); },
       {"Notifications: the player is back; dropped 2 pending reminders from before this start"}, {}, {"Neu"}},
      {"a table of that name with other columns",
       [&](const fs::path& f) { olderGamesSave(f, {"Fremd"}, otherColumns.c_str()); },
       {"Notifications: cannot keep reminders in the save file (its table 'notifications' has other columns)"},
       {"Fremd"}, {"Fremd"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    const fs::path file = dir.path() / "save.db";
    c.make(file);
    {
      Session s(file);
      EXPECT_TRUE(s.problems.empty()) << "the save is read as ever, nothing moved aside";
      Lines said;
      for (const std::string& l : s.lines)
        if (l.rfind("Notifications:", 0) == 0) said.push_back(l);
      EXPECT_EQ(said, c.said);
      EXPECT_EQ(titlesIn(file), c.leftAtStart);
      s.schedule("Neu");
      s.store->write("XP", 5);  // the store saves on, whatever became of the table
      s.endFrame();
      EXPECT_EQ(titlesIn(file), c.afterAFrame);
    }
    Session next(file);
    EXPECT_TRUE(next.problems.empty());
    EXPECT_EQ(next.store->read("XP", 0), 5);
    EXPECT_TRUE(test::movedAside(dir.path()).empty());
  }
}

// Another process holds the file's write lock at the start (an older game, a tool): the
// reminders from before stay, none is delivered, and the next start drops them; the session's
// own reminders are written once the file is free, with identifiers after the old ones.
TEST(SavedReminders, RemindersThatCannotBeDroppedStayForTheNextStart) {
  test::TempDir dir;
  const fs::path file = dir.path() / "save.db";
  olderGamesSave(file, {"Alt1", "Alt2"});
  auto holder = std::make_unique<test::SqlitePeek>(file);
  holder->exec("BEGIN IMMEDIATE");
  {
    Session s(file);
    EXPECT_EQ(s.lines, Lines{"Notifications: cannot drop the 2 pending reminders from before this start (database is "
                             "locked); none of them is delivered, the next start tries again"});
    EXPECT_TRUE(s.reminders->pending().empty());
    holder->exec("COMMIT");
    holder.reset();
    s.schedule("Neu");
    s.endFrame();
    EXPECT_EQ(titlesIn(file), (Lines{"Alt1", "Alt2", "Neu"}));
    EXPECT_EQ(test::SqlitePeek(file).integer("SELECT id FROM notifications WHERE title = 'Neu'"), 3);
  }
  Session next(file);
  EXPECT_TRUE(contains(next.lines, "dropped 3 pending reminders from before this start"));
  EXPECT_EQ(titlesIn(file), Lines{});
}

// A second game on the save (the first holds its lock) plays in memory: it writes no reminders
// and drops none of the first game's.
TEST(SavedReminders, ASecondGameOnTheSaveWritesNoReminders) {
  test::TempDir dir;
  const fs::path file = dir.path() / "save.db";
  Session first(file);
  first.schedule("Vom ersten");
  first.endFrame();
  {
    Session second(file);
    EXPECT_FALSE(second.store->persistent());
    EXPECT_FALSE(contains(second.lines, "Notifications:")) << "it has no file to keep them in";
    EXPECT_EQ(titlesIn(file), Lines{"Vom ersten"}) << "the first game's reminder stays";
    second.schedule("Vom zweiten");
    second.endFrame();
    EXPECT_EQ(second.reminders->pending().size(), 1u) << "scheduled as ever, in memory";
  }
  EXPECT_EQ(titlesIn(file), Lines{"Vom ersten"});
  first.schedule("Noch einer");
  first.endFrame();
  EXPECT_EQ(titlesIn(file), (Lines{"Vom ersten", "Noch einer"}));
}

// The save is made again at its path (it vanished mid-run, or could only be written later):
// the new file carries the session's reminders with its values.
TEST(SavedReminders, ASaveMadeAgainCarriesTheReminders) {
  struct Case {
    const char* what;
    bool blockedAtStart;  // else: it vanishes after the first frame
  };
  for (const Case c : {Case{"its folder removed mid-run", false}, Case{"a location usable only later", true}}) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    const fs::path folder = dir.path() / "morvalon";
    const fs::path file = folder / "save.db";
    if (c.blockedAtStart) std::ofstream(folder) << "a file where the save folder should be";
    {
      Session s(file);
      ASSERT_EQ(s.store->persistent(), !c.blockedAtStart);
      s.schedule("Eins");
      s.schedule("Zwei");
      s.endFrame();
      fs::remove_all(folder);
      s.reminders->deliverDue(at("2020-01-01T00:00:00"));  // nothing due: both stay
      s.store->write("Monde", 7);
      s.store->commit();
      s.store->quietMoment();  // the location is tried again
      s.endFrame();
      ASSERT_TRUE(s.store->persistent());
      EXPECT_EQ(titlesIn(file), (Lines{"Eins", "Zwei"}));
      s.schedule("Drei");
      s.endFrame();
      EXPECT_EQ(titlesIn(file), (Lines{"Eins", "Zwei", "Drei"}));
    }
    Session next(file);
    EXPECT_EQ(next.store->read("Monde", 0), 7);
    EXPECT_TRUE(contains(next.lines, "dropped 3 pending reminders from before this start"));
  }
}

}  // namespace
}  // namespace mv
