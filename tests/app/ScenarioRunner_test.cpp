// The scenario-script language: splitting lines, exit statuses, counting, messages that name
// the line.
#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <sstream>
#include <utility>

#include "app/CommandLine.h"
#include "app/runner/ScenarioRunner.h"
#include "app/runner/ScriptCommand.h"
#include "reliability/FaultVfs.h"
#include "support/RunScript.h"

namespace mv {
namespace {

// The two things a test judges a script run by. The statuses expected here are 0 for a run without
// a failure, 1 after a failed expectation, 2 for a script that was stopped or could not be read,
// and 4 for a quit that could not save.
struct Outcome {
  int status;
  std::string out;
};

// Plays the script to its end before returning, so whatever it depends on, such as a replaced
// disk, has to be in place before the call.
Outcome run(const std::string& script) {
  test::ScriptRun r = test::runScript(script);
  return {r.status, std::move(r.out)};
}

// Gives the tally, which the runner prints last. Trailing newlines go first, or the result would
// be the empty text after them.
std::string lastLine(const std::string& out) {
  std::string s = out;
  while (!s.empty() && s.back() == '\n') s.pop_back();
  // Without a newline, rfind gives npos, and npos + 1 wraps to 0, so a one-line output comes back
  // whole.
  return s.substr(s.rfind('\n') + 1);
}

TEST(ScriptLine, SplitsWordsJsonStringsAndTheExpectedText) {
  std::string err;
  auto l = splitScriptLine(R"(expect label "Mond Anzeige" = "Dir fehlen 380 Monde")", err);
  ASSERT_TRUE(l) << err;
  EXPECT_EQ(l->words, (std::vector<std::string>{"expect", "label", "Mond Anzeige"}));
  // The expected side keeps its quotes while the words lose theirs, so a quoted "5" can still be
  // told from a bare 5.
  EXPECT_EQ(l->expected, R"("Dir fehlen 380 Monde")");
  l = splitScriptLine(R"(store set "a \"quoted\" key" 5)", err);
  ASSERT_TRUE(l);
  EXPECT_EQ(l->words[2], "a \"quoted\" key");
  // Without " = " there is no expected text at all, which differs from an expected text that is
  // empty.
  EXPECT_FALSE(l->expected);
  // Three ways to spoil a string: it never closes, text follows the closing quote without a space,
  // or a backslash comes before a letter that JSON does not escape.
  for (const char* bad : {R"(print label "open)", R"(type X "a"b)", R"(type X "\q")"})
    EXPECT_FALSE(splitScriptLine(bad, err)) << bad;
}

// The pattern has to cover the whole name: "?" takes exactly one character, so "Piece?" cannot
// cover the two digits of "Piece12", while "*" may also take nothing. Parentheses are plain
// characters, as in the "(Clone)" names.
TEST(ScriptLine, GlobMatchesStarAndQuestionMark) {
  EXPECT_TRUE(globMatch("Piece*", "Piece1(Clone)"));
  EXPECT_TRUE(globMatch("*(Clone)", "Piece1(Clone)"));
  EXPECT_TRUE(globMatch("Piece?(Clone)", "Piece2(Clone)"));
  EXPECT_FALSE(globMatch("Piece?", "Piece12"));
  EXPECT_TRUE(globMatch("*", ""));
  EXPECT_FALSE(globMatch("a*b", "ac"));
}

// A failed expectation does not stop the script. The label holds "0", so the fifth line fails, yet
// the nolog line after it still runs and brings the count to 3 passed: scene, first label, nolog.
TEST(ScenarioRunner, CountsExpectationsAndEndsWithTheTally) {
  Outcome r = run("boot Mainmenu\nframes 1\nexpect scene = Mainmenu\nexpect label MondAnzeige = \"0\"\n"
              "expect label MondAnzeige = \"1\"\nexpect nolog \"nothing like this\"\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("FAIL line 5: label MondAnzeige expected \"1\", got \"0\""), std::string::npos) << r.out;
  EXPECT_EQ(lastLine(r.out), "3 passed, 1 failed");
  // Comments and empty lines count as neither passed nor failed, and a script without expectations
  // ends with status 0.
  EXPECT_EQ(run("# only a comment\n\n").status, 0);
}

// A script that has to stop, with a piece of the message it stops with. The piece is searched for
// anywhere in the output, so it may leave out the "ERROR line N: " in front.
struct Broken {
  std::string script;
  const char* message;
};

/// A field's value of lists within lists, `depth` of them.
std::string deepList(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

class BrokenScript : public ::testing::TestWithParam<Broken> {};

TEST_P(BrokenScript, StopsWithStatusTwoAndNamesTheLine) {
  Outcome r = run(GetParam().script);
  EXPECT_EQ(r.status, 2) << r.out;
  EXPECT_NE(r.out.find(GetParam().message), std::string::npos) << r.out;
  // Position 1 means that a single digit stands before " passed, ": the tally is still printed as
  // the last line after the script has stopped.
  EXPECT_EQ(lastLine(r.out).find(" passed, "), 1u) << r.out;
}

// The two cases with too many frames fail differently: 1e308 * 60 overflows a double to infinity,
// while 1e14 * 100000 = 1e19 is finite but above the largest signed 64-bit number, about 9.2e18.
// The lists go 100000 deep against a limit of 256, once as a plain value and once inside a
// vector's parentheses. In the last case the literal is split after \xBF because a hex escape runs
// on through every hex digit and would swallow the "f" of "frames".
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenScript,
    ::testing::Values(Broken{"boot Mainmenu\nfly away\n", "ERROR line 2: unknown command \"fly\""},
                      Broken{"boot Mainmenu\nframes many\n", "ERROR line 2: frames must be an integer"},
                      Broken{"boot Nowhere\n", "ERROR line 1: boot failed: unknown scene \"Nowhere\""},
                      Broken{"frames 1\n", "ERROR line 1: the game is not running"},
                      Broken{"boot Mainmenu\nboot Mainmenu\n", "ERROR line 2: the game is already running"},
                      Broken{"boot Mainmenu\nprint field MoneyUI MoneyUI Mond\n", "MoneyUI has no field \"Mond\""},
                      Broken{"boot Mainmenu\ncall MoneyUI MoneyUI Spend 1\n", "no operation \"Spend\""},
                      Broken{"boot Mainmenu\nset MoneyUI MoneyUI Monde lots\n", "Monde: expected an integer"},
                      Broken{"boot Mainmenu\nspawn nothing/here 0 0\n", "unknown template \"nothing/here\""},
                      Broken{"clock 2027-02-30T10:00:00\n", "not a date and time"},
                      Broken{"boot Mainmenu\nprint label \"open\n", "ERROR line 2: unterminated string"},
                      Broken{"boot Mainmenu\nframes 1 = 2\n", "\" = \" only belongs in an expect line"},
                      Broken{"expect elapsed = 0.5\n", "ERROR line 1: elapsed is a measurement of this machine"},
                      Broken{"expect memory = 1\n", "ERROR line 1: memory is a measurement of this machine"},
                      Broken{"boot EndlessSpace\nseconds nan\n", "ERROR line 2: seconds must be a finite number, got \"nan\""},
                      Broken{"boot EndlessSpace\naxis keyboard inf\n", "must be a finite number, got \"inf\""},
                      // more frames than a count holds: refused like `frames 1e30`, never run as none
                      Broken{"boot EndlessSpace\nseconds 1e308\n",
                             "ERROR line 2: seconds 1e308 at 60 fps are more frames than a script can run"},
                      Broken{"boot EndlessSpace\nfps 100000\nseconds 1e14\n",
                             "ERROR line 3: seconds 1e14 at 100000 fps are more frames than a script can run"},
                      Broken{"boot Mainmenu\nset MoneyUI MoneyUI Monde " + deepList(100000) + "\n",
                             "ERROR line 2: the value: nested deeper than 256 levels"},
                      Broken{"boot Mainmenu\nset MoneyUI MoneyUI Monde (" + deepList(100000) + ")\n",
                             "ERROR line 2: the vector: nested deeper than 256 levels"},
                      // a byte-order mark belongs at the start of the text, nowhere else
                      Broken{"boot Mainmenu\n\xEF\xBB\xBF" "frames 1\n", "ERROR line 2: unknown command"}));

// The first line is tried as a command, a comment and an empty line, because a mark left in the
// text would spoil each of them in its own way.
TEST(ScenarioRunner, AByteOrderMarkBeforeTheFirstLineIsTheScriptsText) {
  // what an editor writes at the start of a UTF-8 file; the first line is a command all the same
  for (const char* script : {"boot Mainmenu\nexpect scene = Mainmenu\n", "# a comment\nboot Mainmenu\nexpect scene = Mainmenu\n",
                             "\nboot Mainmenu\nexpect scene = Mainmenu\n"}) {
    const Outcome r = run(std::string("\xEF\xBB\xBF") + script);
    EXPECT_EQ(r.status, 0) << script << r.out;
    EXPECT_EQ(lastLine(r.out), "1 passed, 0 failed") << r.out;
  }
}

// What --script names must be a script: a folder or a device is said, with status 2, not read
// as an empty script that passes.
TEST(ScenarioRunner, AScriptThatIsNoFileIsRefusedWithItsReason) {
  const std::string folder = ::testing::TempDir();
  // The text in says is the entire output, tally included, so any extra line fails the case.
  // /dev/zero never reaches an end, so a reader that waited for one would hang here.
  const struct {
    std::string script;
    std::string says;
  } cases[] = {
      {folder, "ERROR: cannot read script " + folder + ": it is a folder, not a file\n0 passed, 0 failed\n"},
      {"/dev/zero", "ERROR: cannot read script /dev/zero: it is a device, not a file\n0 passed, 0 failed\n"},
      {"/nonexistent/script.txt", "ERROR: cannot read script /nonexistent/script.txt\n0 passed, 0 failed\n"},
  };
  for (const auto& c : cases) {
    // Options are made afresh for each case, and the assets are set so that the script's path is
    // the one thing that can be refused.
    ProgramOptions o;
    o.assets = MORVALON_TEST_ASSETS;
    std::ostringstream out;
    EXPECT_EQ(runScriptCommand(o, c.script, out), 2) << c.script;
    EXPECT_EQ(out.str(), c.says);
  }
}

// A quit while the save cannot be written loses what was played since its last write: the
// runner says it in a line and in its exit status (4), as a window asks before it closes.
TEST(ScenarioRunner, AQuitThatCannotSaveSaysSoInItsStatus) {
  const struct {
    const char* disk;
    // The largest int64_t stands for a disk that never fills; 0 refuses the very first byte.
    int64_t room;  // bytes the disk takes before it is full
    int status;
  } cases[] = {
      {"with room", std::numeric_limits<int64_t>::max(), 0},
      {"full from the start", 0, 4},
  };
  // The store expectation passes on the full disk too, since the running game still holds the 5.
  // The tally is therefore the same in both cases, and only the status and the "not saved" line
  // tell them apart.
  const char* script = "boot Mainmenu\nframes 2\nclick FreeMonde\nframes 2\nexpect store Monde = 5\nquit\n";
  for (const auto& c : cases) {
    // Made anew in each round, so one case's full disk does not carry over, and it outlives the
    // run, which is over before the round ends.
    test::FaultVfs vfs;  // before the store opens: its connection goes through this
    vfs.fillDiskAfter(c.room);
    const Outcome r = run(script);
    EXPECT_EQ(r.status, c.status) << c.disk << "\n" << r.out;
    // Compares two truths: the line has to be there when the status is 4 and has to be absent when
    // it is 0.
    EXPECT_EQ(r.out.find("not saved: the save \"") != std::string::npos, c.status == 4) << c.disk << "\n" << r.out;
    EXPECT_EQ(lastLine(r.out), "1 passed, 0 failed") << c.disk;
  }
}

TEST(ScenarioRunner, ElapsedIsTheWallClockSinceTheScriptStarted) {
  // works before a boot too; the figure only grows
  Outcome r = run("print elapsed\nboot EndlessSpace\nseconds 30\nprint elapsed\nprint memory\n");
  EXPECT_NE(r.out.find(" MB (peak "), std::string::npos) << r.out;
  EXPECT_EQ(r.status, 0) << r.out;
  std::vector<double> seen;
  std::istringstream lines(r.out);
  for (std::string l; std::getline(lines, l);)
    if (l.rfind("elapsed = ", 0) == 0) seen.push_back(std::stod(l.substr(10)));
  ASSERT_EQ(seen.size(), 2u) << r.out;
  EXPECT_GE(seen[0], 0.0);
  // Strictly greater, because a boot and 30 played seconds lie between the two prints. The bound
  // of 60 below is loose, to leave room for slow machines.
  EXPECT_GT(seen[1], seen[0]);
  EXPECT_LT(seen[1], 60.0);
}

// Unlike an unknown command, such a click does not stop the script: the second click is still
// answered and the status stays 0.
TEST(ScenarioRunner, ClicksOnWhatCannotBePressedAreIgnoredWithAReason) {
  Outcome r = run("boot Mainmenu\nclick Nowhere\nclick MoneyUI\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("ignored: no object Nowhere"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("ignored: MoneyUI has no button"), std::string::npos) << r.out;
}

// A line of the wrong shape stops the script with the command's usage, word for word: scripts
// and the people who write them read these.
struct WrongUsage {
  // The script line without its newline, which the test adds.
  const char* line;
  const char* message;
};

class WrongUsageOf : public ::testing::TestWithParam<WrongUsage> {};

TEST_P(WrongUsageOf, StopsWithItsExactMessage) {
  Outcome r = run(std::string(GetParam().line) + "\n");
  EXPECT_EQ(r.status, 2);
  // Comparing the whole output also fixes the order of the checks. No game is booted here, yet
  // "frames 1 2" gets its usage and not "the game is not running", so the number of arguments is
  // judged before the state of the game.
  EXPECT_EQ(r.out, std::string("ERROR line 1: ") + GetParam().message + "\n0 passed, 0 failed\n");
}

// Where a line is wrong in two ways, the case fixes which is named: "quit now = 1" has a stray " =
// " and a word too many, and the " = " is reported. A quoted empty string is still a word, so it
// is an unknown command, whereas "= 1" has no word at all and is an empty command.
INSTANTIATE_TEST_SUITE_P(
    Cases, WrongUsageOf,
    ::testing::Values(
        WrongUsage{"boot Mainmenu Shop", "usage: boot [SCENE]"},
        WrongUsage{"quit now", "usage: quit"},
        WrongUsage{"crash now", "usage: crash"},
        WrongUsage{"fps", "usage: fps N"},
        WrongUsage{"frames 1 2", "usage: frames N"},
        WrongUsage{"seconds", "usage: seconds S"},
        WrongUsage{"key A D", "usage: key NAME"},
        WrongUsage{"axis keyboard", "usage: axis keyboard|touch V"},
        WrongUsage{"click", "usage: click OBJ"},
        WrongUsage{"type Entry", "usage: type OBJ TEXT"},
        WrongUsage{"call A B", "usage: call OBJ COMPONENT OP [INT]"},
        WrongUsage{"call A B C 1 2", "usage: call OBJ COMPONENT OP [INT]"},
        WrongUsage{"set A B C", "usage: set OBJ COMPONENT FIELD VALUE"},
        WrongUsage{"tag A", "usage: tag OBJ TAG"},
        WrongUsage{"move A 1", "usage: move OBJ X Y [Z]"},
        WrongUsage{"move A 1 2 3 4", "usage: move OBJ X Y [Z]"},
        WrongUsage{"spawn T 1 2 3", "usage: spawn TEMPLATE X Y"},
        WrongUsage{"store", "usage: store set KEY VALUE | store remove KEY | store clear"},
        WrongUsage{"store set k", "usage: store set KEY VALUE"},
        WrongUsage{"store remove", "usage: store remove KEY"},
        WrongUsage{"store clear k", "usage: store clear"},
        WrongUsage{"store keep k", "unknown store command \"keep\""},
        WrongUsage{"clock", "usage: clock YYYY-MM-DDTHH:MM:SS"},
        WrongUsage{"seed 1 2", "usage: seed N"},
        WrongUsage{"shot", "usage: shot FILE.png"},
        WrongUsage{"expect", "usage: expect VALUE... = EXPECTED"},
        WrongUsage{"expect scene", "usage: expect VALUE... = EXPECTED"},
        WrongUsage{"expect log", "usage: expect log \"TEXT\" | expect nolog \"TEXT\""},
        WrongUsage{"expect nolog a b", "usage: expect log \"TEXT\" | expect nolog \"TEXT\""},
        // what is wrong first is said first
        WrongUsage{"= 1", "empty command"},
        WrongUsage{"fly = 1", "\" = \" only belongs in an expect line"},
        WrongUsage{"quit now = 1", "\" = \" only belongs in an expect line"},
        WrongUsage{"\"\"", "unknown command \"\""}));

TEST(ScenarioRunner, EveryCommandHasOneNameAndAUsage) {
  std::set<std::string_view> names;
  for (const RunnerCommand& c : ScenarioRunner::commands()) {
    // insert gives false for a name already in the set.
    EXPECT_TRUE(names.insert(c.name).second) << c.name << " twice: the second is never run";
    // The usage has to start with the name as a whole word: for "fps N" the first 4 characters
    // must be "fps ". A usage equal to the name, such as "quit", has no space to check, and substr
    // just stops at its end.
    EXPECT_EQ(c.usage.substr(0, c.name.size() + 1), std::string(c.name) + (c.usage == c.name ? "" : " ")) << c.usage;
    EXPECT_FALSE(c.effect.empty()) << c.name;
    EXPECT_LE(c.minArgs, c.maxArgs) << c.name;
    // Compares addresses, so the lookup has to return the table's own entry and not a copy.
    EXPECT_EQ(ScenarioRunner::findCommand(c.name), &c);
  }
  EXPECT_EQ(ScenarioRunner::findCommand("fly"), nullptr);
}

/// Counts the frames it is shown and keeps the last frame's length.
class CountingViewer : public RunViewer {
 public:
  // The runner owns the viewer, so the counts live in the test and are reached by reference; they
  // have to outlive the viewer.
  CountingViewer(int& shown, float& dt) : shown_(shown), dt_(dt) {}
  void show(World&, float dt) override {
    ++shown_;
    dt_ = dt;
  }

 private:
  int& shown_;
  float& dt_;
};

TEST(ScenarioRunner, OpensItsViewerOnceAtTheFirstBootAndShowsItEveryFrame) {
  RunnerOptions o;
  o.assets = MORVALON_TEST_ASSETS;
  // Declared before the runner, and so destroyed after it, because its viewer writes to them.
  int opened = 0, shown = 0;
  float dt = 0.0f;
  std::ostringstream out;
  ScenarioRunner r(o, out, [&](std::ostream& said) -> std::unique_ptr<RunViewer> {
    ++opened;
    said << "viewer open\n";
    return std::make_unique<CountingViewer>(shown, dt);
  });
  // Begins with store commands, which need no game, to show that no viewer opens for them. The
  // second boot comes after a quit and has to go on with the viewer already open.
  std::istringstream script("store set k 1\nprint store\nboot\nframes 3\nquit\nboot\nfps 30\nseconds 0.5\n");
  EXPECT_EQ(r.run(script), 0) << out.str();
  EXPECT_EQ(opened, 1);
  // 3 frames in the first game, then 0.5 seconds at 30 fps, which is 15 frames, in the second.
  EXPECT_EQ(shown, 3 + 15);
  EXPECT_FLOAT_EQ(dt, 1.0f / 30.0f);
  EXPECT_EQ(out.str(), "store k = 1\nviewer open\n0 passed, 0 failed\n") << "opened at the boot, not before";
}

TEST(ScenarioRunner, PlaysOnWhenItsViewerCannotOpen) {
  RunnerOptions o;
  o.assets = MORVALON_TEST_ASSETS;
  int opened = 0;
  std::ostringstream out;
  ScenarioRunner r(o, out, [&](std::ostream& said) -> std::unique_ptr<RunViewer> {
    ++opened;
    said << "no display; the run goes on without a window\n";
    // A null viewer means that there is no window; the frames have to run without calling show.
    return nullptr;
  });
  // Boots twice so that a second try at opening would be noticed. The second boot names no scene
  // and lands in Mainmenu.
  std::istringstream script("boot EndlessSpace\nframes 2\nquit\nboot\nframes 1\nexpect scene = Mainmenu\n");
  EXPECT_EQ(r.run(script), 0) << out.str();
  EXPECT_EQ(opened, 1) << "tried once";
  EXPECT_EQ(out.str(), "no display; the run goes on without a window\n1 passed, 0 failed\n");
}

}  // namespace
}  // namespace mv
