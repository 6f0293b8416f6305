// GameProblems_test.cpp — what the player is told when the save is unusable: one text per
// problem, on screen and through GameOptions::problems (standard error in the program), naming
// the file; the game plays on. Problems of opening the store wait for the world; write failures
// are told as they happen, and what a quit loses is told after the world has gone.
#include <gtest/gtest.h>

#include <sys/stat.h>  // Required for: chmod()
#include <sys/wait.h>  // Required for: waitpid()
#include <unistd.h>    // Required for: fork(), pipe(), setuid()

#include <sstream>
#include <string>
#include <vector>

#include "app/Game.h"
#include "inventory/MoneyUI.h"
#include "reliability/FaultVfs.h"
#include "support/Files.h"

namespace mv {
namespace {
namespace fs = std::filesystem;

GameOptions optionsFor(const fs::path& save, std::vector<std::string>& told) {
  GameOptions o;
  o.assets = MORVALON_TEST_ASSETS;
  o.save = save;
  o.problems = [&told](std::string_view text) { told.emplace_back(text); };
  return o;
}

bool names(const std::string& text, const fs::path& p) { return text.find(p.string()) != std::string::npos; }

// What a child saw playing on one save.
struct Outcome {
  bool booted = false;
  bool persistent = false;
  int32_t monde = -1;
  std::string screen = "none";    // the message on screen after the first frame
  std::vector<std::string> told;  // through GameOptions::problems while the game ran
  std::size_t toldByTheEnd = 0;   // the same, counted after quitting
};

// Plays on `save` in a child process: as an unprivileged user when the tests run as root, who
// would write read-only files regardless.
Outcome playInChild(const fs::path& save) {
  int out[2];
  EXPECT_EQ(::pipe(out), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(out[0]);
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(10);
    std::ostringstream report;
    {
      std::vector<std::string> told;
      Game g(optionsFor(save, told));
      std::string err;
      if (g.boot("Mainmenu", err)) {
        report << "booted\n";
        for (int i = 0; i < 60; ++i) g.world().frame(kNanosPerSecond / 60);
        if (const BannerMessage* m = g.world().message(); m && m->tone == Tone::Problem)
          report << "screen " << m->text << "\n";
        if (g.store().persistent()) report << "persistent\n";
        if (MoneyUI* money = g.world().findObjectOfType<MoneyUI>()) report << "monde " << money->monde() << "\n";
        for (const std::string& t : told) report << "told " << t << "\n";
        g.quit();
      }
      report << "end " << told.size() << "\n";
    }
    const std::string bytes = report.str();
    const bool sent = ::write(out[1], bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    ::_exit(sent ? 0 : 11);
  }
  ::close(out[1]);
  std::string bytes;
  char buffer[4096];
  for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) bytes.append(buffer, static_cast<size_t>(n));
  ::close(out[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
  Outcome o;
  std::istringstream in(bytes);
  for (std::string line; std::getline(in, line);) {
    const std::string what = line.substr(0, line.find(' '));
    const std::string rest = line.size() > what.size() ? line.substr(what.size() + 1) : "";
    if (what == "booted") o.booted = true;
    if (what == "persistent") o.persistent = true;
    if (what == "screen") o.screen = rest;
    if (what == "monde") o.monde = std::stoi(rest);
    if (what == "told") o.told.push_back(rest);
    if (what == "end") o.toldByTheEnd = std::stoul(rest);
  }
  return o;
}

TEST(GameProblems, ASceneThatCannotBeLoadedIsToldInTheGamesWordsOnScreenAndOnTheStream) {
  test::TempDir dir;
  std::vector<std::string> told;
  Game g(optionsFor(dir.path() / "save.db", told));
  std::string err;
  ASSERT_TRUE(g.boot("Mainmenu", err)) << err;
  g.world().loadScene("Nirgendwo");
  g.world().frame(kNanosPerSecond / 60);
  const std::string words = "Die Szene \"Nirgendwo\" konnte nicht geladen werden: unknown scene \"Nirgendwo\"";
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].rfind(words, 0), 0u) << told[0];
  ASSERT_NE(g.world().message(), nullptr);
  EXPECT_EQ(g.world().message()->text.rfind(words, 0), 0u) << g.world().message()->text;
  EXPECT_EQ(g.world().sceneName(), "Mainmenu");
}

TEST(GameSaveProblems, AnUnusableSaveIsToldOnceOnScreenAndOnTheStreamAndTheGamePlaysOn) {
  test::TempDir dir;
  const std::string garbage = "\x13\x37 not a save at all \xff\xfe" + std::string(2000, '\x01');
  const fs::path folder = dir.path() / "folder";
  const fs::path readOnly = dir.path() / "read-only.db";
  const fs::path randomBytes = dir.path() / "random.db";
  const fs::path healthy = dir.path() / "fresh.db";
  fs::create_directory(folder);
  test::spit(folder / "keep.txt", "mine");
  {
    std::vector<std::string> told;
    Game g(optionsFor(readOnly, told));
    std::string err;
    ASSERT_TRUE(g.boot("Mainmenu", err)) << err;
    g.store().write("Monde", 42);
    g.quit();
  }
  ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
  const std::string readOnlyBytes = test::slurp(readOnly);
  test::spit(randomBytes, garbage);
  ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);  // the child may be another user
  ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);

  struct Case {
    const char* name;
    fs::path save;
    std::size_t told;  // problems the player hears of
    bool persistent;   // the game saves from now on
    int32_t monde;     // what the main menu shows
  };
  const Case cases[] = {
      {"a folder", folder, 1, false, 0},
      {"a read-only file", readOnly, 1, false, 42},
      {"a file of random bytes", randomBytes, 1, true, 0},
      {"a fresh save", healthy, 0, true, 0},
  };
  std::string toldOfRandomBytes;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome o = playInChild(c.save);
    if (c.save == randomBytes && !o.told.empty()) toldOfRandomBytes = o.told[0];
    ASSERT_TRUE(o.booted);
    EXPECT_EQ(o.persistent, c.persistent);
    EXPECT_EQ(o.monde, c.monde);
    ASSERT_EQ(o.told.size(), c.told);
    EXPECT_EQ(o.toldByTheEnd, c.told) << "quitting told more";
    if (c.told == 0) {
      EXPECT_EQ(o.screen, "none");
      continue;
    }
    EXPECT_TRUE(names(o.told[0], c.save)) << o.told[0];
    EXPECT_EQ(o.screen, o.told[0]);
  }

  // Nothing of the player's was lost: the folder and the read-only file as they were, the
  // random bytes under the new name the message gives.
  EXPECT_EQ(test::slurp(folder / "keep.txt"), "mine");
  EXPECT_EQ(test::slurp(readOnly), readOnlyBytes);
  int aside = 0;
  for (const auto& e : fs::directory_iterator(dir.path())) {
    if (e.path().filename().string().rfind("random.db.unreadable-", 0) != 0) continue;
    ++aside;
    EXPECT_EQ(test::slurp(e.path()), garbage);
    EXPECT_TRUE(names(toldOfRandomBytes, e.path())) << toldOfRandomBytes;
  }
  EXPECT_EQ(aside, 1);
  EXPECT_TRUE(playInChild(randomBytes).told.empty()) << "the fresh store in its place opens quietly";
}

TEST(GameSaveProblems, WriteFailuresAreToldAsTheyHappenAndWhatAQuitLosesAfterwards) {
  test::FaultVfs vfs;  // before the store opens: its connection goes through this
  test::TempDir dir;
  const fs::path save = dir.path() / "save.db";
  std::vector<std::string> told;
  Game g(optionsFor(save, told));
  std::string err;
  ASSERT_TRUE(g.boot("Mainmenu", err)) << err;
  World& w = g.world();
  w.frame(kNanosPerSecond / 60);
  MoneyUI* money = w.findObjectOfType<MoneyUI>();
  ASSERT_NE(money, nullptr);
  auto play = [&](int32_t monde) {
    money->setMonde(monde);
    w.frame(kNanosPerSecond / 60);
    g.store().flush();  // the writer has tried; what it said is passed on
    w.frame(kNanosPerSecond / 60);
  };
  play(1);
  ASSERT_TRUE(told.empty());

  vfs.fillDiskAfter(0);
  play(2);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_TRUE(names(told[0], save)) << told[0];
  ASSERT_NE(w.message(), nullptr);
  EXPECT_EQ(w.message()->text, told[0]);

  vfs.freeDisk();
  play(3);
  ASSERT_EQ(told.size(), 2u);
  EXPECT_TRUE(names(told[1], save)) << told[1];
  EXPECT_NE(told[1], told[0]);

  // The disk fills again and the game quits at once: the failure reaches the game only once
  // the world is gone, together with what it came to.
  vfs.fillDiskAfter(0);
  money->setMonde(4);
  w.frame(kNanosPerSecond / 60);
  g.quit();
  vfs.freeDisk();
  ASSERT_EQ(told.size(), 3u) << "a quit that loses changes says so, and only that";
  EXPECT_TRUE(names(told[2], save)) << told[2];
  EXPECT_NE(told[2].find("verloren"), std::string::npos) << told[2];
}

}  // namespace
}  // namespace mv
