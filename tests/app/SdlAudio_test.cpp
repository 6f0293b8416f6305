// The sound device: SDL's dummy driver opens, plays and closes; a driver that is not there
// leaves a silent service and one line saying so, and nothing on standard error.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "app/desktop/SdlAudio.h"

namespace mv {
namespace {

/// Sets SDL_AUDIODRIVER for one test and puts back what was there.
class AudioDriver {
 public:
  explicit AudioDriver(const char* name) {
    if (const char* old = std::getenv("SDL_AUDIODRIVER")) old_ = old;
    setenv("SDL_AUDIODRIVER", name, 1);
  }
  ~AudioDriver() {
    if (old_.empty()) unsetenv("SDL_AUDIODRIVER");
    else setenv("SDL_AUDIODRIVER", old_.c_str(), 1);
  }

 private:
  std::string old_;
};

/// What the process writes to standard error (the descriptor, so C libraries' lines count too)
/// while one of these lives; text() ends the catching.
class StderrCatch {
 public:
  StderrCatch() : file_(std::tmpfile()), saved_(::dup(STDERR_FILENO)) {
    std::fflush(stderr);
    ::dup2(::fileno(file_), STDERR_FILENO);
  }
  ~StderrCatch() { text(); }
  std::string text() {
    if (saved_ >= 0) {
      std::fflush(stderr);
      ::dup2(saved_, STDERR_FILENO);
      ::close(saved_);
      saved_ = -1;
      std::rewind(file_);
      for (int c; (c = std::fgetc(file_)) != EOF;) text_ += static_cast<char>(c);
      std::fclose(file_);
    }
    return text_;
  }

 private:
  std::FILE* file_;
  int saved_;
  std::string text_;
};

TEST(SdlAudio, TheDummyDeviceOpensPlaysMutesAndCloses) {
  AudioDriver driver("dummy");
  std::vector<std::string> lines;
  for (int round = 0; round < 2; ++round) {  // a second device after the first one closed
    std::unique_ptr<Sounds> sounds = openSdlAudio([&](std::string_view l) { lines.emplace_back(l); });
    ASSERT_NE(sounds, nullptr);
    for (int i = 0; i < 100; ++i) sounds->play(i % 2 ? "explosion" : "shot");
    std::this_thread::sleep_for(std::chrono::milliseconds(30));  // the device's thread pulls meanwhile
    sounds->setMuted(true);
    sounds->play("hit");
    EXPECT_EQ(sounds->count(Effect::Shot), 50u);
    EXPECT_EQ(sounds->count(Effect::Hit), 0u);
  }
  EXPECT_TRUE(lines.empty()) << lines.front();
}

TEST(SdlAudio, WithoutADeviceTheGamePlaysOnSilently) {
  AudioDriver driver("no-such-driver");
  std::vector<std::string> lines;
  StderrCatch err;
  std::unique_ptr<Sounds> sounds = openSdlAudio([&](std::string_view l) { lines.emplace_back(l); });
  EXPECT_EQ(err.text(), "");
  ASSERT_NE(sounds, nullptr);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("no sound device"), std::string::npos) << lines[0];
  sounds->play("pickup");
  sounds->play("nope");
  EXPECT_EQ(sounds->describe(), "pickup");
  EXPECT_EQ(lines.size(), 2u) << "the unknown name still reaches the same log";
}

// ALSA without a card (any machine without sound) writes a dozen lines of its own while SDL
// probes it; the player sees the one line and nothing else.
TEST(SdlAudio, AlsaWithoutACardSaysOneLineAndNothingOnStandardError) {
  AudioDriver driver("alsa");
  std::vector<std::string> lines;
  StderrCatch err;
  std::unique_ptr<Sounds> sounds = openSdlAudio([&](std::string_view l) { lines.emplace_back(l); });
  const std::string said = err.text();
  if (lines.empty()) GTEST_SKIP() << "this machine has a sound card";
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("no sound device"), std::string::npos) << lines[0];
  EXPECT_EQ(said, "");
}

TEST(SdlAudio, QuietingKeepsEverythingButTheSoundLibrariesLinesAndPutsStandardErrorBack) {
  StderrCatch err;
  quietSoundLibraries([] {
    std::fputs("ALSA lib confmisc.c:855:(parse_card) cannot find card '0'\n", stderr);
    std::fputs("INFO: something else said meanwhile\n", stderr);
    std::fputs("ALSA lib pcm.c:2666:(snd_pcm_open_noupdate) Unknown PCM default\n", stderr);
    std::fputs("a last line without its newline", stderr);
  });
  std::fputs("|after", stderr);
  // a body that throws leaves standard error where it was, with what it wrote passed on
  EXPECT_THROW(quietSoundLibraries([] {
                 std::fputs("|before the throw", stderr);
                 throw std::runtime_error("x");
               }),
               std::runtime_error);
  std::fputs("|end", stderr);
  EXPECT_EQ(err.text(),
            "INFO: something else said meanwhile\na last line without its newline|after|before the throw|end");
}

}  // namespace
}  // namespace mv
