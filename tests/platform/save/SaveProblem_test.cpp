// SaveProblem_test.cpp — the store's problems as data, beside its log lines: each comes right
// after the line that says it, with the file and (for a file moved aside) its new name; what
// costs the player nothing is a log line only.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/save/SaveStore.h"
#include "reliability/FaultVfs.h"
#include "support/Files.h"

namespace mv {
namespace {
namespace fs = std::filesystem;
using Kind = SaveProblem::Kind;

// Everything a store tells, in order: log lines and problems, each problem with the number of
// lines that came before it.
struct Told {
  std::vector<std::string> lines;
  std::vector<SaveProblem> problems;
  std::vector<std::size_t> after;

  std::unique_ptr<SaveStore> open(const fs::path& file) {
    return SaveStore::open(
        file, [this](std::string_view l) { lines.emplace_back(l); },
        [this](const SaveProblem& p) {
          problems.push_back(p);
          after.push_back(lines.size());
        });
  }
  std::vector<Kind> kinds() const {
    std::vector<Kind> out;
    for (const SaveProblem& p : problems) out.push_back(p.kind);
    return out;
  }
  // Each problem names `file` and follows a log line naming it (or its folder, when that is at fault).
  void expectEachFollowsItsLine(const fs::path& file) const {
    for (std::size_t i = 0; i < problems.size(); ++i) {
      EXPECT_EQ(problems[i].file, file);
      ASSERT_GE(after[i], 1u);
      EXPECT_NE(lines[after[i] - 1].find(file.parent_path().string()), std::string::npos) << lines[after[i] - 1];
    }
  }
};

TEST(SaveProblemReport, OpeningReportsWhatThePlayerMustKnow) {
  struct Case {
    const char* name;
    std::function<fs::path(const fs::path& dir)> make;  // returns the save path to open
    std::vector<Kind> expected;
    bool persistent;
  };
  const Case cases[] = {
      {"a fresh save", [](const fs::path& d) { return d / "save.db"; }, {}, true},
      {"a file of other bytes",
       [](const fs::path& d) {
         test::spit(d / "save.db", std::string(3000, '\x5a'));
         return d / "save.db";
       },
       {Kind::MovedAside},
       true},
      {"a folder given as the save",
       [](const fs::path& d) {
         fs::create_directory(d / "folder");
         return d / "folder";
       },
       {Kind::NotSaved},
       false},
      {"a file where its folder should be",
       [](const fs::path& d) {
         test::spit(d / "blocker", "x");
         return d / "blocker" / "save.db";
       },
       {Kind::NotSaved},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    const fs::path file = c.make(dir.path());
    Told told;
    auto store = told.open(file);
    EXPECT_EQ(store->persistent(), c.persistent);
    EXPECT_EQ(told.kinds(), c.expected);
    told.expectEachFollowsItsLine(file);
    for (const SaveProblem& p : told.problems) {
      EXPECT_FALSE(p.detail.empty());
      if (p.kind == Kind::MovedAside) {
        EXPECT_EQ(test::slurp(p.movedTo), std::string(3000, '\x5a'));
        EXPECT_NE(told.lines.back().find(p.movedTo.string()), std::string::npos);
      } else {
        EXPECT_TRUE(p.movedTo.empty());
      }
    }
    store->write("coins", 1);
    store->commit();
    store.reset();
    EXPECT_EQ(told.problems.size(), c.expected.size()) << "closing a store added a problem";
  }
}

TEST(SaveProblemReport, ALocationTriedAgainSaysHowItWent) {
  for (const bool anotherGameWrites : {false, true}) {
    SCOPED_TRACE(anotherGameWrites ? "another game wrote it meanwhile" : "it became usable");
    test::TempDir dir;
    const fs::path blocker = dir.path() / "blocked";
    test::spit(blocker, "a file where the save folder should be");
    const fs::path file = blocker / "save.db";
    Told told;
    auto store = told.open(file);
    store->write("coins", 5);
    store->commit();
    store->quietMoment();  // still blocked: nothing new
    ASSERT_EQ(told.kinds(), std::vector<Kind>{Kind::NotSaved});
    fs::remove(blocker);
    if (anotherGameWrites) SaveStore::open(file, {})->write("coins", 99);
    store->quietMoment();
    EXPECT_EQ(told.kinds(), (std::vector<Kind>{Kind::NotSaved, anotherGameWrites ? Kind::ChangedElsewhere
                                                                                  : Kind::NowSaved}));
    told.expectEachFollowsItsLine(file);
  }
}

TEST(SaveProblemReport, WriteFailuresDuringPlayAndWhatTheyCameTo) {
  test::FaultVfs vfs;
  test::TempDir dir;
  const fs::path file = dir.path() / "save.db";
  Told told;
  auto store = told.open(file);
  auto frame = [&](int32_t coins) {
    store->write("coins", coins);
    store->commit();
    store->flush();
  };
  frame(1);
  ASSERT_TRUE(told.problems.empty());

  vfs.fillDiskAfter(0);
  frame(2);
  frame(3);  // the same failure again is not news
  EXPECT_EQ(told.kinds(), std::vector<Kind>{Kind::WriteFailed});
  EXPECT_FALSE(told.problems[0].detail.empty());

  vfs.freeDisk();
  frame(4);
  EXPECT_EQ(told.kinds(), (std::vector<Kind>{Kind::WriteFailed, Kind::WritesAgain}));

  vfs.fillDiskAfter(0);
  store->write("coins", 5);
  store.reset();  // the clean close tries once more, in vain
  vfs.freeDisk();
  EXPECT_EQ(told.kinds(), (std::vector<Kind>{Kind::WriteFailed, Kind::WritesAgain, Kind::WriteFailed,
                                             Kind::ChangesLost}));
  told.expectEachFollowsItsLine(file);
}

}  // namespace
}  // namespace mv
