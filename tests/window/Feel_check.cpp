// Feel_check.cpp — what the player sees and hears beyond the world, in the real window on Xvfb
// with the real sound device opened through SDL's disk driver, which writes every sample the
// game plays to a file instead of a sound card. The file is cut into windows of 50 ms; a window
// "sounds" when its level is above a quiet hiss. Music must fill the main menu and a run, stop
// while M has muted it, and come back when M is pressed again; an effect keeps the frames coming
// while it moves, and once it is over the window rests again. Run by ctest as window.feel; prints
// the figures it measured.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/Game.h"
#include "app/desktop/SdlAudio.h"
#include "app/desktop/Window.h"
#include "platform/Platform.h"
#include "platform/ui/Text.h"
#include "support/Files.h"
#include "support/EnvVar.h"

// X11 last: its macros (None, Bool, Status…) would clash with the headers above
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace mv {
namespace {

constexpr int kRate = 48000;                   // what the game asks the device for (mono floats)
constexpr std::size_t kWindow = kRate / 20;    // 50 ms
constexpr double kHeard = 0.003;               // RMS above this: something plays (about -50 dBFS)
constexpr double kSilent = 0.0002;             // RMS below this: nothing at all plays

using test::EnvVar;

/// The samples of a recording, read from byte `from` to byte `to` (the end when 0).
std::vector<float> samples(const std::filesystem::path& file, std::uintmax_t from = 0, std::uintmax_t to = 0) {
  std::ifstream in(file, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (to == 0 || to > bytes.size()) to = bytes.size();
  from = std::min<std::uintmax_t>(from / sizeof(float) * sizeof(float), to);
  std::vector<float> out((to - from) / sizeof(float));
  std::memcpy(out.data(), bytes.data() + from, out.size() * sizeof(float));
  return out;
}

struct Windows {
  std::size_t total = 0, heard = 0, silent = 0;
  std::string figure() const { return std::to_string(heard) + " of " + std::to_string(total); }
};

Windows windowsOf(const std::vector<float>& s) {
  Windows w;
  for (std::size_t at = 0; at + kWindow <= s.size(); at += kWindow) {
    double sum = 0;
    for (std::size_t i = at; i < at + kWindow; ++i) sum += static_cast<double>(s[i]) * s[i];
    const double rms = std::sqrt(sum / kWindow);
    ++w.total;
    if (rms >= kHeard) ++w.heard;
    if (rms < kSilent) ++w.silent;
  }
  return w;
}

std::uintmax_t bytesAfter(double seconds) { return static_cast<std::uintmax_t>(seconds * kRate) * sizeof(float); }

class FeelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    state_.emplace("XDG_STATE_HOME", (dir_.path() / "state").string());
    driver_.emplace("SDL_AUDIODRIVER", "disk");
    delay_.emplace("SDL_DISKAUDIODELAY", "10");  // a block of 512 samples is 10.7 ms: about real time
    display_ = XOpenDisplay(nullptr);
    if (!display_) {
      if (std::getenv("MORVALON_REQUIRE_ALL_TESTS")) FAIL() << "no X display (run through xvfb-run)";
      GTEST_SKIP() << "no X display (run through xvfb-run)";
    }
  }
  void TearDown() override {
    stop();
    if (display_) XCloseDisplay(display_);
  }

  /// The game in `scene` with the sound device recording into `file`, in its window.
  void start(const std::string& scene, const std::filesystem::path& file) {
    EnvVar out("SDL_DISKAUDIOFILE", file.string());
    std::string said;
    sounds_ = openSdlAudio([&](std::string_view line) { said += std::string(line) + "\n"; });
    ASSERT_TRUE(said.empty()) << said;
    GameOptions go;
    go.assets = MORVALON_TEST_ASSETS;
    go.save = dir_.path() / "save.db";
    go.sounds = sounds_.get();
    game_ = std::make_unique<Game>(go);
    std::string error;
    ASSERT_TRUE(game_->boot(scene, error)) << error;
    std::ostringstream why;
    window_ = GameWindow::open(*game_, why);
    ASSERT_TRUE(window_) << why.str();
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(window_->sdlWindow(), &info)) << SDL_GetError();
    xwindow_ = info.info.x11.window;
    file_ = file;
  }

  /// The sound device goes before the window takes SDL down with it; the game before both.
  void stop() {
    if (game_) game_->quit();
    sounds_.reset();
    window_.reset();
    game_.reset();
  }

  /// Plays for `seconds` of real time, frame by frame as the window paces them.
  void play(double seconds) {
    const Uint64 until = SDL_GetPerformanceCounter() + static_cast<Uint64>(seconds * SDL_GetPerformanceFrequency());
    while (SDL_GetPerformanceCounter() < until) {
      ASSERT_TRUE(window_->step()) << "the window closed";
      // a run nobody steers ends on its first enemy: this planet breaks what it meets instead
      if (GameObject* planet = game_->world().findWithTag("Spieler")) planet->setTag("GodSpieler");
    }
  }

  void key(KeySym sym) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_->sdlWindow(), &w, &h);
    int rx = 0, ry = 0;
    Window child = 0;
    XTranslateCoordinates(display_, xwindow_, DefaultRootWindow(display_), w / 2, h / 2, &rx, &ry, &child);
    XTestFakeMotionEvent(display_, -1, rx, ry, CurrentTime);  // without a window manager keys go under the pointer
    const KeyCode code = XKeysymToKeycode(display_, sym);
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    XSync(display_, False);
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(window_->step());
  }

  /// How much the device has written so far.
  std::uintmax_t recorded() const {
    std::error_code ec;
    const std::uintmax_t n = std::filesystem::file_size(file_, ec);
    return ec ? 0 : n;
  }

  test::TempDir dir_;
  std::optional<EnvVar> state_, driver_, delay_;
  Display* display_ = nullptr;
  Window xwindow_ = 0;
  std::unique_ptr<Sounds> sounds_;
  std::unique_ptr<Game> game_;
  std::unique_ptr<GameWindow> window_;
  std::filesystem::path file_;
};

TEST_F(FeelTest, MusicPlaysThroughTheMenu) {
  const auto file = dir_.path() / "menu.raw";
  start("Mainmenu", file);
  play(10.0);
  stop();
  const Windows w = windowsOf(samples(file));
  std::cout << "main menu, 10 s: sound in " << w.figure() << " windows of 50 ms\n";
  ASSERT_GE(w.total, 180u) << "the device wrote less than 9 s in 10 s";
  EXPECT_GE(w.heard * 10, w.total * 9) << "music in only " << w.figure() << " windows";
}

TEST_F(FeelTest, MusicPlaysThroughARunStopsWhenMutedAndComesBack) {
  const auto file = dir_.path() / "run.raw";
  start("EndlessSpace", file);
  play(10.0);
  const std::uintmax_t beforeMute = recorded();
  key(XK_m);
  ASSERT_TRUE(game_->sounds().muted()) << "M did not mute";
  play(2.0);
  const std::uintmax_t beforeUnmute = recorded();
  key(XK_m);
  ASSERT_FALSE(game_->sounds().muted()) << "M did not bring the sound back";
  play(2.5);
  stop();

  const Windows run = windowsOf(samples(file, 0, beforeMute));
  // what the device still had in its blocks, and the fade, go first
  const Windows muted = windowsOf(samples(file, beforeMute + bytesAfter(0.3), beforeUnmute));
  const Windows back = windowsOf(samples(file, beforeUnmute + bytesAfter(0.5)));
  std::cout << "run, 10 s: sound in " << run.figure() << " windows of 50 ms; muted: " << muted.silent << " of "
            << muted.total << " silent; unmuted: sound in " << back.figure() << "\n";
  ASSERT_GE(run.total, 180u) << "the device wrote less than 9 s in 10 s";
  EXPECT_GE(run.heard * 10, run.total * 9) << "music in only " << run.figure() << " windows of the run";
  ASSERT_GE(muted.total, 20u);
  EXPECT_EQ(muted.silent, muted.total) << "muted, " << muted.total - muted.silent << " windows still sounded";
  ASSERT_GE(back.total, 20u);
  EXPECT_GE(back.heard * 10, back.total * 9) << "after unmuting, music in only " << back.figure() << " windows";
}

// A purchase's answer moves for a moment: every frame of it is drawn and shown; then the menu
// is left alone again and no frame is drawn for nothing.
TEST_F(FeelTest, AnEffectKeepsTheFramesComingAndTheWindowRestsOnceItIsOver) {
  start("Mainmenu", dir_.path() / "menu.raw");
  play(1.0);
  const uint64_t resting = window_->presentedFrames();
  play(0.5);
  ASSERT_EQ(window_->presentedFrames(), resting) << "the menu was drawn again while nothing moved";
  GameObject* monde = game_->world().find("MondAnzeige");
  ASSERT_NE(monde, nullptr);
  game_->world().cue(Cue(CueKind::Purchase).about(monde).worth(75));
  for (int i = 0; i < 20; ++i) {
    const uint64_t shown = window_->presentedFrames();
    ASSERT_TRUE(window_->step());
    EXPECT_EQ(window_->presentedFrames(), shown + 1) << "frame " << i << " of the effect was not shown";
  }
  play(2.5);  // the answer is long over
  const uint64_t after = window_->presentedFrames();
  play(0.5);
  EXPECT_EQ(window_->presentedFrames(), after) << "the window kept drawing after the effect ended";
}

}  // namespace
}  // namespace mv
