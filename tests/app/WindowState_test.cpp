// The window's memory: its file round trips, a missing one is the first start, a malformed or
// unreadable one is said in one line naming it and loses nothing; where the window opens on
// the displays there are.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/desktop/WindowState.h"
#include "support/Files.h"
#include "support/EnvVar.h"

namespace mv {
namespace {

using Lines = std::vector<std::string>;

using test::EnvVar;

// Only size and place are set; every other field keeps the default of WindowState, so a comparison
// against this also checks that those fields came out at their defaults. Without `at` there is no
// position, which placeWindow answers with a centred window.
WindowState windowed(int w, int h, std::optional<ScreenPoint> at = std::nullopt) {
  WindowState s;
  s.width = w;
  s.height = h;
  s.position = at;
  return s;
}

// Each test gets a fixture of its own, so it begins with its own folder and no warnings.
class WindowStateFile : public ::testing::Test {
 protected:
  // The text is copied out of the string_view into `warnings`, since the view need not outlive the
  // call. Warnings pile up from one load to the next; a test that counts them per load has to
  // clear the list first.
  LoadedWindowState load() {
    return loadWindowState(file, [this](std::string_view l) { warnings.emplace_back(l); });
  }
  // Must stay declared before `file`, whose initialiser calls dir.path(): members are initialised
  // in the order they are declared.
  test::TempDir dir;
  const std::filesystem::path file = dir.path() / "morvalon" / "window.json";
  Lines warnings;
};

TEST(WindowState, TheFileIsUnderXdgStateHomeElseUnderHome) {
  EnvVar home("HOME", "/home/spieler");
  {
    EnvVar xdg("XDG_STATE_HOME", "/tmp/zustand");
    EXPECT_EQ(windowStateFile(), "/tmp/zustand/morvalon/window.json");
  }
  // Null means the variable is not set at all. The cast gives the braced list one element type,
  // without which the loop would not compile. A relative path counts as unusable, as the XDG rules
  // demand, so it falls back to HOME just like an empty one.
  for (const char* unusable : {static_cast<const char*>(nullptr), "", "relativ/ordner"}) {
    EnvVar xdg("XDG_STATE_HOME", unusable);
    EXPECT_EQ(windowStateFile(), "/home/spieler/.local/state/morvalon/window.json") << (unusable ? unusable : "unset");
  }
}

TEST_F(WindowStateFile, WhatIsSavedIsReadBack) {
  // Rows that stop after five values leave the volumes and the reminders at their defaults. The
  // second row has no position although the first saved one, so an old x and y surviving in the
  // file would show up here.
  const WindowState cases[] = {
      {540, 960, ScreenPoint{100, 40}, false, false},
      {1280, 720, std::nullopt, true, true},
      {387, 688, ScreenPoint{-1500, -20}, false, true},  // a display left of and above the first
      {540, 960, std::nullopt, false, false, 0, 70, false},  // the settings panel's rows
  };
  for (const WindowState& s : cases) {
    std::string error;
    // Stops the test on failure, as load() would otherwise read back the row saved before.
    ASSERT_TRUE(saveWindowState(file, s, error)) << error;  // the folder is made on the way
    const LoadedWindowState back = load();
    EXPECT_EQ(back.state, s) << windowStateText(s);
    EXPECT_TRUE(back.writable);
    EXPECT_EQ(back.forPlayer, "");
  }
  // The list is not cleared in the loop, so this covers the loads of all rows.
  EXPECT_EQ(warnings, Lines{});
  // The `{}` becomes a default directory_iterator, which is the end. One entry means window.json
  // alone: neither a temporary file nor a .bad copy.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(file.parent_path()), {}), 1) << "no file left behind";
}

TEST_F(WindowStateFile, AFileFromBeforeTheSettingsPanelLoadsWithItsDefaults) {
  // The volumes and reminders may be absent from a file, whereas leaving out "muted" makes it
  // malformed, as the test of malformed files shows.
  dir.write("morvalon/window.json", R"({"width": 450, "height": 800, "x": 30, "y": 40, "fullscreen": false, "muted": true})");
  const LoadedWindowState got = load();
  WindowState expected = windowed(450, 800, ScreenPoint{30, 40});
  expected.muted = true;
  EXPECT_EQ(got.state, expected);
  // The comparison above would hold whatever the defaults are, since `expected` takes them too;
  // these lines pin the actual values.
  EXPECT_EQ(got.state.musicVolume, 100);
  EXPECT_EQ(got.state.effectsVolume, 100);
  EXPECT_TRUE(got.state.reminders);
  EXPECT_EQ(warnings, Lines{});
}

TEST_F(WindowStateFile, NoFileIsTheFirstStart) {
  const LoadedWindowState got = load();
  EXPECT_EQ(got.state, WindowState{});
  // Unlike a file that cannot be read, a missing one leaves the way free for saving.
  EXPECT_TRUE(got.writable);
  EXPECT_EQ(warnings, Lines{});
}

TEST_F(WindowStateFile, AMalformedFileIsSaidOnceWithWhatAndWhereAndKeptAside) {
  // Left without its closing brace so that a row can append one more field and close it.
  const std::string good = R"({"width": 540, "height": 960, "fullscreen": false, "muted": true)";
  const std::pair<std::string, const char*> cases[] = {
      {"", "not valid JSON at line 1"},
      {"{\n  \"width\": 540,\n", "not valid JSON at line 3"},
      {"[540, 960]", "not a window state"},
      {good + R"(, "mute": true})", "unknown field \"mute\""},
      {R"({"width": 540, "height": 960, "fullscreen": false})", "\"muted\" is missing"},
      {R"({"width": "540", "height": 960, "fullscreen": false, "muted": true})", "\"width\" must be a whole number"},
      {R"({"width": 540.5, "height": 960, "fullscreen": false, "muted": true})", "\"width\" must be a whole number"},
      {R"({"width": 540, "height": 0, "fullscreen": false, "muted": true})", "\"height\" must be a whole number"},
      {R"({"width": 540, "height": 960, "fullscreen": 1, "muted": true})", "\"fullscreen\" must be true or false"},
      {good + R"(, "x": 10})", "\"y\" is missing"},
      {good + R"(, "x": 10, "y": 99999999999})", "\"y\" must be a whole number"},
      {good + R"(, "musicVolume": 101})", "\"musicVolume\" must be a whole number from 0 to 100, not 101"},
      {good + R"(, "effectsVolume": -10})", "\"effectsVolume\" must be a whole number from 0 to 100"},
      {good + R"(, "effectsVolume": "laut"})", "\"effectsVolume\" must be a whole number"},
      {good + R"(, "reminders": 1})", "\"reminders\" must be true or false"},
  };
  int n = 0;
  for (const auto& [text, what] : cases) {
    // The load of the previous row moved the file away, so this makes it anew.
    dir.write("morvalon/window.json", text);
    warnings.clear();
    const LoadedWindowState got = load();
    EXPECT_EQ(got.state, WindowState{}) << text;
    EXPECT_TRUE(got.writable) << "the bad file is aside, so the next close may write a good one";
    // Must stop the test on failure, because warnings[0] is read below.
    ASSERT_EQ(warnings.size(), 1u) << text;
    EXPECT_NE(warnings[0].find(file.string()), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find(what), std::string::npos) << warnings[0];
    // every bad file is kept, none overwrites the one before
    std::filesystem::path aside = file;
    // `+=` appends to the file name, where `/` would add a path element. The first row gives
    // window.json.bad, the second window.json.bad2, the fifteenth window.json.bad15; ++n takes
    // effect before either branch reads n.
    aside += ++n == 1 ? ".bad" : ".bad" + std::to_string(n);
    EXPECT_NE(warnings[0].find(aside.string()), std::string::npos) << warnings[0];
    EXPECT_EQ(test::slurp(aside), text);
    EXPECT_FALSE(std::filesystem::exists(file));
    // and the player is told, on screen and on standard error, in the game's words
    EXPECT_EQ(got.forPlayer, "Die gespeicherten Einstellungen \"" + file.string() +
                                 "\" waren beschädigt und liegen jetzt daneben als \"" + aside.filename().string() +
                                 "\" – das Fenster und die Einstellungen beginnen mit ihren Voreinstellungen.");
  }
}

TEST_F(WindowStateFile, AFileThatCannotBeReadIsSaidAndLeftAlone) {
  std::filesystem::create_directories(file);  // a folder where the file should be
  const LoadedWindowState got = load();
  EXPECT_EQ(got.state, WindowState{});
  EXPECT_FALSE(got.writable) << "what could not be read is not replaced";
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find(file.string() + " cannot be read"), std::string::npos) << warnings[0];
  EXPECT_EQ(got.forPlayer, "\"" + file.string() +
                               "\" ist ein Ordner, keine gespeicherten Einstellungen – das Fenster und die Einstellungen "
                               "beginnen mit ihren Voreinstellungen.");
  EXPECT_TRUE(std::filesystem::is_directory(file));

  std::string error;
  // A plain file stands where the folder would have to be made, so saving must return false and
  // name the path in `error`.
  dir.write("plain", "x");
  EXPECT_FALSE(saveWindowState(dir.path() / "plain" / "window.json", windowed(540, 960), error));
  EXPECT_NE(error.find("plain"), std::string::npos) << error;
}

TEST(WindowPlacement, TheFittedSizeIsTheLargest9By16ThatFitsUpTo540By960) {
  struct Case {
    ScreenRect usable;
    ScreenSize size;
  };
  // 40 pixels of height are kept for the title bar, then the size is the largest whole multiple of
  // 9 by 16. With 999 high, 959 / 16 gives 59, so 531 by 944; with 300 wide, 300 / 9 gives 33, so
  // 297 by 528. The multiple stays between 10 and 60.
  const Case cases[] = {
      {{0, 0, 1920, 1040}, {540, 960}},  // a large display: the full size
      {{0, 0, 540, 1000}, {540, 960}},   // exactly room for it and its title bar
      {{0, 0, 540, 999}, {531, 944}},    // one pixel less
      {{0, 27, 1366, 714}, {378, 672}},  // a laptop with a panel
      {{0, 0, 600, 500}, {252, 448}},
      {{0, 0, 300, 2000}, {297, 528}},   // narrow: the width decides
      {{0, 0, 50, 50}, {90, 160}},       // never smaller than this
  };
  for (const Case& c : cases) {
    const ScreenSize s = fitPlayArea(c.usable);
    EXPECT_EQ(s, c.size) << c.usable.w << "x" << c.usable.h << " gave " << s.w << "x" << s.h;
    // Exact in whole numbers, because both sides come from the same multiple; rounding width and
    // height separately would break it.
    EXPECT_EQ(s.w * 16, s.h * 9);
  }
}

TEST(WindowPlacement, TheLeastSizeIsWhereEveryPanelCanBeReadUnlessTheDisplayIsSmaller) {
  struct Case {
    ScreenRect usable;
    ScreenSize least;
  };
  // The least is 30 times 9 by 16, or the fitted size where that is smaller. In the last row the
  // width decides: 260 / 9 gives 28, so 252 by 448.
  const Case cases[] = {
      {{0, 0, 1920, 1040}, {270, 480}},
      {{0, 0, 270, 520}, {270, 480}},  // exactly room for it below a title bar
      {{0, 0, 600, 500}, {252, 448}},  // too small a screen: what fits there
      {{0, 0, 260, 2000}, {252, 448}},
  };
  for (const Case& c : cases) {
    const ScreenSize s = minimumWindowSize(c.usable);
    EXPECT_EQ(s, c.least) << c.usable.w << "x" << c.usable.h << " gave " << s.w << "x" << s.h;
    EXPECT_EQ(s.w * 16, s.h * 9) << "the least size keeps the play area's shape";
  }
}

TEST(WindowPlacement, RememberedSizeAndPlaceWhenTheyStillFitElseFittedAndCentred) {
  // Each display has its whole area first, then the usable part, here 40 pixels less in height.
  // Both share one coordinate space, so x from 1920 on lies on the second display.
  const std::vector<DisplayArea> two = {
      {{0, 0, 1920, 1080}, {0, 0, 1920, 1040}},
      {{1920, 0, 1366, 768}, {1920, 0, 1366, 728}},
  };
  struct Case {
    const char* what;
    WindowState remembered;
    WindowPlacement placed;
  };
  // The last number of a placement is the index of the display. A size raised to the least keeps
  // its place, but one that had to be cut down loses it and is centred on its display: 540 by 960
  // at x 2000 meets a usable height of 728, and (728 - 40) / 16 gives 43, so 387 by 688 on display
  // 1. The sliver shows just 40 of its 540 columns, which is too little to count as being on a
  // display.
  const Case cases[] = {
      {"nothing remembered", {}, {540, 960, std::nullopt, 0}},
      {"remembered", windowed(700, 900, ScreenPoint{100, 50}), {700, 900, ScreenPoint{100, 50}, 0}},
      {"on the second display", windowed(300, 500, ScreenPoint{2000, 100}), {300, 500, ScreenPoint{2000, 100}, 1}},
      {"off every display", windowed(540, 960, ScreenPoint{9000, 9000}), {540, 960, std::nullopt, 0}},
      {"a sliver on a display", windowed(540, 960, ScreenPoint{-500, 100}), {540, 960, std::nullopt, 0}},
      {"remembered, never placed", windowed(600, 900), {600, 900, std::nullopt, 0}},
      {"too tall for its display now", windowed(540, 960, ScreenPoint{2000, 0}), {387, 688, std::nullopt, 1}},
      {"too large for any display", windowed(4000, 3000, ScreenPoint{0, 0}), {540, 960, std::nullopt, 0}},
      {"smaller than a player can shrink it", windowed(10, 10, ScreenPoint{100, 100}), {270, 480, ScreenPoint{100, 100}, 0}},
      {"just the least", windowed(270, 480, ScreenPoint{100, 100}), {270, 480, ScreenPoint{100, 100}, 0}},
  };
  for (const Case& c : cases) {
    const WindowPlacement p = placeWindow(c.remembered, two);
    EXPECT_EQ(p, c.placed) << c.what << ": " << p.width << "x" << p.height << " on " << p.display
                           << (p.position ? " at " + std::to_string(p.position->x) + "," + std::to_string(p.position->y)
                                          : std::string(" centred"));
  }
  // With an empty list there is no usable area to fit into, so the full size and index 0 come
  // back.
  EXPECT_EQ(placeWindow({}, {}), (WindowPlacement{540, 960, std::nullopt, 0})) << "no display known";
}

}  // namespace
}  // namespace mv
