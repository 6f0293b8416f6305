// The desktop reminders: kept in the save file while the game is closed, dropped (not delivered)
// when it starts again, since the player is back; this session's own ones are delivered when due.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/Game.h"
#include "platform/notify/Notifications.h"
#include "platform/save/SaveStore.h"
#include "platform/ui/Button.h"
#include "support/Files.h"

namespace mv {
namespace {

using Lines = std::vector<std::string>;

Clock::LocalTime at(const char* text) { return *Clock::parse(text); }

/// The titles in the save file's table, in scheduling order.
Lines stored(const std::filesystem::path& file) {
  Lines titles;
  sqlite3* db = nullptr;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_open(file.c_str(), &db) == SQLITE_OK &&
      sqlite3_prepare_v2(db, "SELECT title FROM notifications ORDER BY id", -1, &st, nullptr) == SQLITE_OK)
    while (sqlite3_step(st) == SQLITE_ROW) titles.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
  sqlite3_finalize(st);
  sqlite3_close(db);
  return titles;
}

/// A save file, a log, and no session bus (so no notification service) and nothing on the PATH
/// that could start one, so a delivery is a log line.
class DesktopReminders : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* p = std::getenv("PATH")) path_ = p;
    if (const char* b = std::getenv("DBUS_SESSION_BUS_ADDRESS")) bus_ = b;
    setenv("PATH", "/nonexistent", 1);
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus", 1);
  }
  void TearDown() override {
    setenv("PATH", path_.c_str(), 1);
    if (bus_) setenv("DBUS_SESSION_BUS_ADDRESS", bus_->c_str(), 1);
    else unsetenv("DBUS_SESSION_BUS_ADDRESS");
  }

  /// A game's session on the save: its store and the reminders written through it. The
  /// reminders' rows reach the file with the store's commits; at the end both close as a game
  /// closes them.
  struct Session {
    std::unique_ptr<SaveStore> store;
    std::unique_ptr<Notifications> reminders;
    Notifications* operator->() const { return reminders.get(); }
    /// The frame ends and the writer has written it.
    void endFrame() const {
      store->commit();
      store->flush();
    }
    /// The game closes: the reminders first, then the store, which writes what is pending.
    void end() {
      reminders.reset();
      store.reset();
    }
    Session() = default;
    Session(Session&&) = default;
    ~Session() { end(); }
  };
  Session start() {
    Session s;
    s.store = SaveStore::open(file, {});
    s.reminders = Notifications::desktop(*s.store, [this](std::string_view l) { lines.emplace_back(l); });
    return s;
  }

  test::TempDir dir;
  const std::filesystem::path file = dir.path() / "save.db";
  Lines lines;

 private:
  std::string path_;
  std::optional<std::string> bus_;
};

TEST_F(DesktopReminders, AStartDropsWhatWasPendingDueOrNotAndDeliversNoneOfIt) {
  {
    auto before = start();
    before->schedule("Längst fällig", "Text", at("2027-01-01T10:00:00"), "channel_id");
    before->schedule("Noch nicht fällig", "Text", at("2027-03-01T10:00:00"), "channel_id");
  }
  ASSERT_EQ(stored(file).size(), 2u) << "kept in the save while the game is closed";
  lines.clear();

  auto now = start();
  EXPECT_TRUE(now->pending().empty());
  EXPECT_TRUE(stored(file).empty()) << "dropped from the save file, not only from memory";
  now->deliverDue(at("2030-01-01T00:00:00"));
  EXPECT_EQ(lines, Lines{"Notifications: the player is back; dropped 2 pending reminders from before this start"})
      << "said once, and nothing delivered";
}

TEST_F(DesktopReminders, ThisSessionsRemindersAreStoredAndDeliveredWhenTheyFallDue) {
  start()->schedule("Von vorher", "Text", at("2027-01-01T09:00:00"), "channel_id");
  auto d = start();
  const int64_t first = d->schedule("Titel \"eins\"; rm -rf /", "Text", at("2027-01-01T10:30:00"), "channel_id");
  const int64_t second = d->schedule("Zwei", "Text zwei", at("2027-01-01T13:00:00"), "channel_id");
  EXPECT_NE(first, second);
  d.endFrame();
  EXPECT_EQ(stored(file), (Lines{"Titel \"eins\"; rm -rf /", "Zwei"}));
  lines.clear();

  d->deliverDue(at("2027-01-01T10:00:00"));
  EXPECT_TRUE(lines.empty());
  d->deliverDue(at("2027-01-01T11:00:00"));
  EXPECT_EQ(lines, Lines{"Benachrichtigung: Titel \"eins\"; rm -rf / — Text"});
  ASSERT_EQ(d->pending().size(), 1u);
  EXPECT_EQ(d->pending()[0].id, second);
  d.endFrame();
  EXPECT_EQ(stored(file), Lines{"Zwei"}) << "a delivered reminder leaves the save file";
  d.end();

  lines.clear();
  auto next = start();
  EXPECT_TRUE(next->pending().empty());
  EXPECT_EQ(lines, Lines{"Notifications: the player is back; dropped 1 pending reminder from before this start"});
}

// Reminders turned off on the settings panel: the game's own scheduling is as before (an
// identifier each, the pending list), but nothing is kept for later and nothing is shown when
// due; turned on again, the next one is kept and shown as ever.
TEST_F(DesktopReminders, RemindersOffScheduleAsBeforeButKeepAndShowNothing) {
  auto d = start();
  lines.clear();
  d->setDelivering(false);
  const int64_t off = d->schedule("Leise", "Text", at("2027-01-01T10:30:00"), "channel_id");
  EXPECT_GT(off, 0);
  ASSERT_EQ(d->pending().size(), 1u) << "the schedule itself is the game's and stays";
  d.endFrame();
  EXPECT_EQ(stored(file), Lines{}) << "nothing kept in the save for later";
  d->deliverDue(at("2027-01-01T11:00:00"));
  EXPECT_EQ(lines, Lines{}) << "nothing shown when it falls due";
  EXPECT_TRUE(d->pending().empty());

  d->setDelivering(true);
  d->schedule("Laut", "Text", at("2027-01-01T12:00:00"), "channel_id");
  d.endFrame();
  EXPECT_EQ(stored(file), Lines{"Laut"});
  d->deliverDue(at("2027-01-01T12:00:00"));
  EXPECT_EQ(lines, Lines{"Benachrichtigung: Laut — Text"});
}

// The whole game: the menu's "Beenden" schedules the five, the next start drops them, and the
// next quit schedules five again, so they never pile up.
TEST_F(DesktopReminders, EachQuitSchedulesTheFiveAfresh) {
  GameOptions go;
  go.assets = MORVALON_TEST_ASSETS;
  go.save = file;
  go.desktopNotifications = true;
  for (const char* dropped : {"0 pending reminders", "5 pending reminders", "5 pending reminders"}) {
    Game game(go);
    std::string error;
    ASSERT_TRUE(game.boot("Mainmenu", error)) << error;
    EXPECT_TRUE(game.notifications().pending().empty());
    EXPECT_TRUE(game.log().containsSinceDrain(std::string("Notifications: the player is back; dropped ") + dropped +
                                              " from before this start"))
        << dropped;
    GameObject* quit = game.world().find("MenuPanel")->findChild("QuitButton");
    ASSERT_NE(quit, nullptr);
    quit->getComponent<Button>()->press();
    EXPECT_EQ(game.notifications().pending().size(), 5u);
    game.quit();
    EXPECT_EQ(stored(file).size(), 5u);
  }
}

}  // namespace
}  // namespace mv
