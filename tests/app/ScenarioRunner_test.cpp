// The scenario-script language: splitting lines, exit statuses, counting, messages that name
// the line.
#include <gtest/gtest.h>

#include <sstream>

#include "app/ScenarioRunner.h"

namespace mv {
namespace {

struct Outcome {
  int status;
  std::string out;
};

Outcome run(const std::string& script) {
  RunnerOptions o;
  o.assets = MORVALON_TEST_ASSETS;
  std::ostringstream out;
  std::istringstream in(script);
  ScenarioRunner r(o, out);
  const int status = r.run(in);
  return {status, out.str()};
}

std::string lastLine(const std::string& out) {
  std::string s = out;
  while (!s.empty() && s.back() == '\n') s.pop_back();
  return s.substr(s.rfind('\n') + 1);
}

TEST(ScriptLine, SplitsWordsJsonStringsAndTheExpectedText) {
  std::string err;
  auto l = splitScriptLine(R"(expect label "Mond Anzeige" = "Dir fehlen 380 Monde")", err);
  ASSERT_TRUE(l) << err;
  EXPECT_EQ(l->words, (std::vector<std::string>{"expect", "label", "Mond Anzeige"}));
  EXPECT_EQ(l->expected, R"("Dir fehlen 380 Monde")");
  l = splitScriptLine(R"(store set "a \"quoted\" key" 5)", err);
  ASSERT_TRUE(l);
  EXPECT_EQ(l->words[2], "a \"quoted\" key");
  EXPECT_FALSE(l->expected);
  for (const char* bad : {R"(print label "open)", R"(type X "a"b)", R"(type X "\q")"})
    EXPECT_FALSE(splitScriptLine(bad, err)) << bad;
}

TEST(ScriptLine, GlobMatchesStarAndQuestionMark) {
  EXPECT_TRUE(globMatch("Piece*", "Piece1(Clone)"));
  EXPECT_TRUE(globMatch("*(Clone)", "Piece1(Clone)"));
  EXPECT_TRUE(globMatch("Piece?(Clone)", "Piece2(Clone)"));
  EXPECT_FALSE(globMatch("Piece?", "Piece12"));
  EXPECT_TRUE(globMatch("*", ""));
  EXPECT_FALSE(globMatch("a*b", "ac"));
}

TEST(ScenarioRunner, CountsExpectationsAndEndsWithTheTally) {
  Outcome r = run("boot Mainmenu\nframes 1\nexpect scene = Mainmenu\nexpect label MondAnzeige = \"0\"\n"
              "expect label MondAnzeige = \"1\"\nexpect nolog \"nothing like this\"\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("FAIL line 5: label MondAnzeige expected \"1\", got \"0\""), std::string::npos) << r.out;
  EXPECT_EQ(lastLine(r.out), "3 passed, 1 failed");
  EXPECT_EQ(run("# only a comment\n\n").status, 0);
}

struct Broken {
  const char* script;
  const char* message;
};

class BrokenScript : public ::testing::TestWithParam<Broken> {};

TEST_P(BrokenScript, StopsWithStatusTwoAndNamesTheLine) {
  Outcome r = run(GetParam().script);
  EXPECT_EQ(r.status, 2) << r.out;
  EXPECT_NE(r.out.find(GetParam().message), std::string::npos) << r.out;
  EXPECT_EQ(lastLine(r.out).find(" passed, "), 1u) << r.out;
}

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
                      Broken{"boot EndlessSpace\naxis keyboard inf\n", "must be a finite number, got \"inf\""}));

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
  EXPECT_GT(seen[1], seen[0]);
  EXPECT_LT(seen[1], 60.0);
}

TEST(ScenarioRunner, ClicksOnWhatCannotBePressedAreIgnoredWithAReason) {
  Outcome r = run("boot Mainmenu\nclick Nowhere\nclick MoneyUI\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("ignored: no object Nowhere"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("ignored: MoneyUI has no button"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace mv
