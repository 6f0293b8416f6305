// KillAtAnyPoint_test.cpp — the real game, killed with SIGKILL again and again on the same save
// file: at random moments, right after booting, and inside a checkpoint's write to the database.
// After every kill the file must be whole (integrity_check), hold exactly one frame's values
// (the frame it says it holds, see KillPlan.h) and hold at least every frame the writer said it
// had written. Needs POSIX fork/exec and the child program built beside the tests.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/save/SaveStore.h"
#include "reliability/KillPlan.h"
#include "support/Files.h"
#include "support/SqlitePeek.h"

namespace mv {
namespace {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The child on the other end of a pipe; what it said, line by line.
class Child {
 public:
  Child(const fs::path& save, const std::vector<std::string>& extra) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(fds[1], STDOUT_FILENO);
      ::close(fds[0]);
      ::close(fds[1]);
      std::vector<std::string> args = {MORVALON_KILL_CHILD, save.string(), MORVALON_TEST_ASSETS};
      args.insert(args.end(), extra.begin(), extra.end());
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    ::close(fds[1]);
    out_ = fds[0];
  }
  ~Child() {
    if (pid_ > 0 && !reaped_) {
      ::kill(pid_, SIGKILL);
      wait();
    }
    if (out_ >= 0) ::close(out_);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool started() const { return pid_ > 0 && out_ >= 0; }

  /// Reads what the child says until `deadline`, or until it said a line starting with `until`.
  bool listen(Clock::time_point deadline, const std::string& until = {}) {
    for (;;) {
      if (!until.empty())
        for (size_t i = checked_; i < lines.size(); ++i)
          if (lines[i].rfind(until, 0) == 0) return true;
      checked_ = lines.size();
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0 || eof_) return false;
      pollfd p{out_, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left)) <= 0) continue;
      readSome();
    }
  }
  /// Kills the child (if it still lives) and reads what it said to the end.
  int killAndDrain() {
    ::kill(pid_, SIGKILL);
    const int status = wait();
    while (!eof_) readSome();
    return status;
  }
  /// The highest frame the child said was in the file (0: none).
  int64_t lastSaved() const {
    int64_t best = 0;
    for (const std::string& l : lines)
      if (l.rfind("saved ", 0) == 0) best = std::max<int64_t>(best, std::stoll(l.substr(6)));
    return best;
  }
  bool said(const std::string& prefix) const {
    for (const std::string& l : lines)
      if (l.rfind(prefix, 0) == 0) return true;
    return false;
  }

  std::vector<std::string> lines;

 private:
  int wait() {
    int status = 0;
    ::waitpid(pid_, &status, 0);
    reaped_ = true;
    return status;
  }
  void readSome() {
    char buffer[4096];
    const ssize_t n = ::read(out_, buffer, sizeof buffer);
    if (n <= 0) {
      eof_ = true;
      return;
    }
    partial_.append(buffer, static_cast<size_t>(n));
    for (size_t nl; (nl = partial_.find('\n')) != std::string::npos;) {
      lines.push_back(partial_.substr(0, nl));
      partial_.erase(0, nl + 1);
    }
  }

  pid_t pid_ = -1;
  int out_ = -1;
  bool reaped_ = false;
  bool eof_ = false;
  size_t checked_ = 0;
  std::string partial_;
};

// What the file holds after a kill, read the way a second process would, leaving the
// write-ahead log exactly as the dead child left it for the next one.
struct Verdict {
  std::string integrity;
  int64_t frame = 0;  // kill.frame, 0 when absent
  std::vector<std::string> mismatches;
};

Verdict inspect(const fs::path& file) {
  Verdict v;
  test::SqlitePeek peek(file);
  sqlite3_db_config(peek.raw(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  v.integrity = peek.text("PRAGMA integrity_check");
  std::map<std::string, int32_t> rows;
  if (peek.integer("SELECT count(*) FROM sqlite_master WHERE name = 'store'") == 1)
    for (const auto& [key, value] : peek.rows()) rows[key] = value;
  if (auto it = rows.find("kill.frame"); it != rows.end()) v.frame = it->second;
  if (v.frame == 0) {
    for (const auto& [key, value] : rows)
      if (key.rfind("kill.", 0) == 0) v.mismatches.push_back(key + " without kill.frame");
    return v;
  }
  for (const auto& [key, want] : killplan::expected(v.frame)) {
    const auto it = rows.find(key);
    const std::optional<int32_t> have = it == rows.end() ? std::nullopt : std::optional<int32_t>(it->second);
    if (have != want) {
      v.mismatches.push_back(key + " = " + (have ? std::to_string(*have) : "absent") + ", frame " +
                             std::to_string(v.frame) + " wants " + (want ? std::to_string(*want) : "absent"));
    }
  }
  for (const auto& [key, value] : rows)
    if (key.rfind("kill.", 0) == 0 && !killplan::expected(v.frame).count(key)) v.mismatches.push_back(key + " is extra");
  return v;
}

TEST(KillAtAnyPoint, EveryKillLeavesOneWholeFrameAndLosesNothingWritten) {
  struct Kind {
    const char* name;
    int kills;
  };
  enum { Random, AfterBoot, InCheckpoint };
  const Kind kinds[] = {
      {"at a random moment 5-80 ms after start", 200},
      {"right after booting", 25},
      {"inside a checkpoint's write to the database file", 25},
  };
  test::TempDir dir;
  const fs::path file = dir.path() / "save.db";
  std::mt19937 rng(20240611);
  const auto testStart = Clock::now();

  int kills[3] = {0, 0, 0};
  int64_t framesSaved = 0;   // frames the children said reached the file
  int64_t lastFrame = 0;     // the frame the file holds
  int checkpointDeaths = 0;  // children that died inside a checkpoint themselves
  for (int kind = Random; kind <= InCheckpoint; ++kind) {
    for (int n = 0; n < kinds[kind].kills; ++n) {
      SCOPED_TRACE(std::string(kinds[kind].name) + ", kill " + std::to_string(n + 1));
      std::vector<std::string> extra;
      if (rng() % 3 == 0) extra = {"--pace-us", std::to_string(200 + rng() % 800)};
      if (kind == InCheckpoint) {
        extra.insert(extra.end(), {"--die-at-db-write", std::to_string(1 + rng() % 12)});
      }
      Child child(file, extra);
      ASSERT_TRUE(child.started());
      if (kind == Random) {
        const auto wait = std::chrono::milliseconds(5 + rng() % 76);
        child.listen(Clock::now() + wait);
      } else if (kind == AfterBoot) {
        ASSERT_TRUE(child.listen(Clock::now() + std::chrono::seconds(10), "boot"));
        if (rng() % 2) ::usleep(rng() % 2000);
      } else {
        // It kills itself at its k-th write into the database file; checkpoints come with the
        // menu loaded again every few hundred frames.
        ASSERT_TRUE(child.listen(Clock::now() + std::chrono::seconds(10), "dying"));
        ++checkpointDeaths;
      }
      const int status = child.killAndDrain();
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
      ASSERT_FALSE(child.said("error")) << child.lines.back();
      ++kills[kind];

      const Verdict v = inspect(file);
      ASSERT_EQ(v.integrity, "ok");
      ASSERT_TRUE(v.mismatches.empty()) << v.mismatches.size() << " wrong, first: " << v.mismatches.front();
      ASSERT_GE(v.frame, child.lastSaved()) << "a frame the writer had written is gone";
      ASSERT_GE(v.frame, lastFrame) << "the file went back";
      framesSaved += std::max<int64_t>(0, child.lastSaved() - lastFrame);
      lastFrame = v.frame;
    }
  }
  // The game itself opens the file as it was left by the last kill: nothing to move aside.
  std::vector<std::string> lines;
  auto store = SaveStore::open(file, [&](std::string_view line) { lines.emplace_back(line); });
  EXPECT_TRUE(lines.empty()) << lines.front();
  EXPECT_EQ(store->read("kill.frame", -1), lastFrame);

  const double seconds = std::chrono::duration<double>(Clock::now() - testStart).count();
  std::printf("kills: %d at random moments, %d right after boot, %d inside a checkpoint (%d died there)\n"
              "frames reported written: %lld; the file ends at frame %lld with %lld purchases; %.1f s\n",
              kills[Random], kills[AfterBoot], kills[InCheckpoint], checkpointDeaths,
              static_cast<long long>(framesSaved), static_cast<long long>(lastFrame),
              static_cast<long long>(killplan::purchasesUpTo(lastFrame)), seconds);
  EXPECT_GT(killplan::purchasesUpTo(lastFrame), killplan::kSkinCount);  // every skin bought at least once
}

}  // namespace
}  // namespace mv
