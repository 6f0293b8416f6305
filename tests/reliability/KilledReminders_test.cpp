// A game that schedules a reminder in every frame, killed at random moments: the file always
// holds the reminders of exactly the frames it holds, never one more or one less, and a start
// drops the reminders from before it whole or not at all.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/notify/Notifications.h"
#include "platform/save/SaveStore.h"
#include "support/Files.h"
#include "support/SqlitePeek.h"

namespace mv {
namespace {
namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// The child: run `run` of the game on the save, frame after frame until it is killed.
[[noreturn]] void playUntilKilled(const fs::path& file, int run, int ready) {
  auto store = SaveStore::open(file, {});
  auto reminders = Notifications::desktop(*store, [](std::string_view) {});
  const char go = 1;
  if (::write(ready, &go, 1) != 1) ::_exit(1);
  const Clock::LocalTime fire = *Clock::parse("2030-01-01T10:00:00");
  for (int frame = 1;; ++frame) {
    store->write("Run", run);
    store->write("Frame", frame);
    reminders->schedule(std::to_string(run) + ":" + std::to_string(frame), "Text", fire, "channel_id");
    store->commit();
  }
}

/// "3:1" … "3:frames".
Lines remindersOf(int64_t run, int64_t frames) {
  Lines out;
  for (int64_t f = 1; f <= frames; ++f) out.push_back(std::to_string(run) + ":" + std::to_string(f));
  return out;
}

TEST(KilledReminders, TheFileHoldsTheRemindersOfExactlyItsFrames) {
  test::TempDir dir;
  const fs::path file = dir.path() / "save.db";
  std::mt19937 random(20240607);
  int64_t framesSeen = 0;
  for (int run = 1; run <= 40; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) playUntilKilled(file, run, ready[1]);
    ::close(ready[1]);
    char go = 0;
    ASSERT_EQ(::read(ready[0], &go, 1), 1) << "the child died before it played";
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 30000)(random)));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(ready[0]);

    test::SqlitePeek peek(file);
    ASSERT_EQ(peek.text("PRAGMA integrity_check"), "ok");
    const int64_t inFile = peek.integer("SELECT value FROM store WHERE key = 'Run'");
    const int64_t frames = peek.integer("SELECT value FROM store WHERE key = 'Frame'");
    Lines titles;
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(peek.raw(), "SELECT title FROM notifications ORDER BY id", -1, &st, nullptr),
              SQLITE_OK);
    while (sqlite3_step(st) == SQLITE_ROW) titles.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    if (inFile == run) {
      EXPECT_EQ(titles, remindersOf(run, frames)) << "frame " << frames;
      framesSeen += frames;
    } else {
      // Killed before its first frame reached the file: the earlier run's reminders are dropped
      // by this start, or still all there.
      EXPECT_TRUE(titles.empty() || titles == remindersOf(inFile, frames))
          << titles.size() << " reminders, the file at run " << inFile << " frame " << frames;
    }
  }
  EXPECT_GT(framesSeen, 40) << "the children got to play";
  std::vector<SaveProblem> problems;
  SaveStore::open(file, {}, [&](const SaveProblem& p) { problems.push_back(p); });
  EXPECT_TRUE(problems.empty()) << "nothing to move aside";
}

}  // namespace
}  // namespace mv
