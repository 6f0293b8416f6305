// The game on a real save file: a file that is not a store is moved aside with a message, and
// a process killed in the middle of a run loses at most its last frame.
#include <gtest/gtest.h>

#include <csignal>     // Required for: SIGKILL
#include <sys/wait.h>  // Required for: waitpid()
#include <unistd.h>    // Required for: fork()

#include <fstream>

#include "app/Game.h"
#include "inventory/MoneyUI.h"
#include "support/TestWorld.h"

namespace mv {
namespace {

GameOptions optionsFor(const std::filesystem::path& save) {
  GameOptions o;
  o.assets = MORVALON_TEST_ASSETS;
  o.save = save;
  return o;
}

TEST(GameSave, AnUnreadableSaveIsKeptAsideAndTheGameStartsFresh) {
  test::TempDir dir;
  const auto save = dir.path() / "save.db";
  const std::string garbage = "this is not a save file\n\x01\x02\x03";
  std::ofstream(save, std::ios::binary) << garbage;
  Game g(optionsFor(save));
  std::string err;
  ASSERT_TRUE(g.boot("Mainmenu", err)) << err;
  auto lines = g.log().drain();
  bool said = false;
  for (auto& l : lines) said |= l.find("save.db") != std::string::npos;
  EXPECT_TRUE(said) << "no message names the file";
  g.world().frame(kNanosPerSecond / 60);
  EXPECT_EQ(g.world().findObjectOfType<MoneyUI>()->monde(), 0);
  g.quit();
  // The bad file is still there, byte for byte, under another name.
  int kept = 0;
  for (auto& e : std::filesystem::directory_iterator(dir.path())) {
    if (e.path().filename().string().find("unreadable") == std::string::npos) continue;
    std::ifstream in(e.path(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    if (bytes == garbage) ++kept;
  }
  EXPECT_EQ(kept, 1);
}

TEST(GameSave, AKilledProcessLosesAtMostItsLastFrame) {
  test::TempDir dir;
  const auto save = dir.path() / "save.db";
  int pipefd[2];
  ASSERT_EQ(pipe(pipefd), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The child plays: one more Monde every frame, and tells the parent each committed frame.
    close(pipefd[0]);
    Game g(optionsFor(save));
    std::string err;
    if (!g.boot("Mainmenu", err)) _exit(3);
    World& w = g.world();
    w.frame(kNanosPerSecond / 60);
    MoneyUI* m = w.findObjectOfType<MoneyUI>();
    for (int32_t i = 1;; ++i) {
      m->setMonde(i);
      w.frame(kNanosPerSecond / 60);
      g.store().flush();  // frame i is on disk
      if (write(pipefd[1], &i, sizeof i) != sizeof i) _exit(4);
      usleep(200);
    }
  }
  close(pipefd[1]);
  int32_t last = 0, v = 0;
  for (int n = 0; n < 200 && read(pipefd[0], &v, sizeof v) == sizeof v; ++n) last = v;
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  while (read(pipefd[0], &v, sizeof v) == sizeof v) last = v;
  close(pipefd[0]);
  ASSERT_GT(last, 0);
  auto store = SaveStore::open(save, [](std::string_view) {});
  const int32_t stored = store->read("Monde", -1);
  // Everything the parent heard of is there; at most the frame in flight beyond it.
  EXPECT_GE(stored, last);
  EXPECT_LE(stored, last + 1);
}

}  // namespace
}  // namespace mv
