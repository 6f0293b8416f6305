// The sound device: SDL's dummy driver opens, plays and closes; a driver that is not there
// leaves a silent service and one line saying so.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "app/SdlAudio.h"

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
  std::unique_ptr<Sounds> sounds = openSdlAudio([&](std::string_view l) { lines.emplace_back(l); });
  ASSERT_NE(sounds, nullptr);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("no sound device"), std::string::npos) << lines[0];
  sounds->play("pickup");
  sounds->play("nope");
  EXPECT_EQ(sounds->describe(), "pickup");
  EXPECT_EQ(lines.size(), 2u) << "the unknown name still reaches the same log";
}

}  // namespace
}  // namespace mv
