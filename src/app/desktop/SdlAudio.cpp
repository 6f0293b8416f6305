// SdlAudio.cpp
#include "app/desktop/SdlAudio.h"

#include <SDL.h>
#include <unistd.h>  // Required for: dup(), dup2(), read(), write() (standard error is a descriptor)

#include <algorithm>  // Required for: std::min()
#include <cstdio>     // Required for: std::tmpfile(), std::fflush()
#include <iostream>   // Required for: std::clog (buffered: flushed before standard error moves)
#include <string>
#include <string_view>

#include "platform/audio/Mixer.h"
#include "platform/audio/Synth.h"

namespace mv {

namespace {

/// The sound libraries' own lines; everything else written meanwhile is passed on.
bool soundLibraryChatter(std::string_view line) { return line.starts_with("ALSA lib "); }

void writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n <= 0) return;  // standard error is gone: nothing better to do with it
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

/// Standard error moved into a temporary file (not a pipe: a pipe that fills up would block the
/// writer, which is this very thread); put back, with the chatter left out, when it ends.
class CaughtStderr {
 public:
  CaughtStderr() {
    std::fflush(stderr);
    std::clog.flush();
    sink_ = std::tmpfile();
    if (!sink_) return;
    saved_ = ::dup(STDERR_FILENO);
    if (saved_ < 0 || ::dup2(::fileno(sink_), STDERR_FILENO) < 0) {
      if (saved_ >= 0) ::close(saved_);
      saved_ = -1;
    }
  }
  ~CaughtStderr() {
    if (saved_ >= 0) {
      std::fflush(stderr);
      std::clog.flush();
      ::dup2(saved_, STDERR_FILENO);
      ::close(saved_);
      passOn();
    }
    if (sink_) std::fclose(sink_);
  }
  CaughtStderr(const CaughtStderr&) = delete;
  CaughtStderr& operator=(const CaughtStderr&) = delete;

 private:
  void passOn() {
    const int fd = ::fileno(sink_);
    if (::lseek(fd, 0, SEEK_SET) != 0) return;
    std::string text;
    char buf[4096];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
    std::string kept;
    for (std::size_t from = 0; from < text.size();) {
      const std::size_t end = std::min(text.find('\n', from), text.size() - 1) + 1;  // with its newline
      const std::string_view line(text.data() + from, end - from);
      if (!soundLibraryChatter(line)) kept.append(line);
      from = end;
    }
    writeAll(STDERR_FILENO, kept);
  }

  std::FILE* sink_ = nullptr;
  int saved_ = -1;
};

class SdlSounds final : public Sounds {
 public:
  explicit SdlSounds(LogFn log) : Sounds(std::move(log)) {}
  ~SdlSounds() override {
    // Closing waits for a running callback, so the mixer is not in use once it returns.
    if (device_) SDL_CloseAudioDevice(device_);
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  /// Opens the device and starts it; false with `why` when there is no usable one.
  bool open(std::string& why) {
    int init = 0;
    quietSoundLibraries([&] { init = SDL_InitSubSystem(SDL_INIT_AUDIO); });
    if (init != 0) {
      why = SDL_GetError();
      return false;
    }
    subsystem_ = true;
    SDL_AudioSpec want{};
    want.freq = kSoundRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 512;  // about 11 ms: a shot sounds with the click that fired it
    want.callback = &SdlSounds::pull;
    want.userdata = this;
    SDL_AudioSpec got{};
    // Opening is where ALSA lists, line by line, every card it did not find.
    quietSoundLibraries([&] {
      device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got,
                                    SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    });
    if (device_ == 0) {
      why = SDL_GetError();
      return false;
    }
    if (got.freq < 8000 || got.freq > 192000) {
      why = "the device wants " + std::to_string(got.freq) + " samples a second";
      return false;
    }
    // The device starts paused: the mixer is complete before the first pull.
    mixer_ = std::make_unique<Mixer>(got.freq);
    mixer_->setEffectsVolume(effectsVolume());
    followMusic();
    SDL_PauseAudioDevice(device_, 0);
    return true;
  }

  void prepare() override {
    if (mixer_) mixer_->prepare();
  }

 protected:
  void onPlay(Effect e) override {
    if (mixer_) mixer_->post(e);
  }
  void onFlourish(Flourish f) override {
    if (mixer_) mixer_->postFlourish(f);
  }
  void onMuted(bool muted) override {
    if (muted && mixer_) mixer_->postStopAll();
    followMusic();
  }
  void onVolumes(float, float effects) override {
    if (mixer_) mixer_->setEffectsVolume(effects);
    followMusic();
  }
  void onMusic() override { followMusic(); }

 private:
  static void SDLCALL pull(void* self, Uint8* stream, int bytes) {
    auto* s = static_cast<SdlSounds*>(self);
    float* out = reinterpret_cast<float*>(stream);
    const std::size_t frames = static_cast<std::size_t>(bytes) / sizeof(float);
    if (s->mixer_) s->mixer_->mix(out, frames);
    else SDL_memset(stream, 0, static_cast<std::size_t>(bytes));
  }

  /// The music as the switches say: none while muted (unmuted it starts again), quieter while
  /// a run stands still, at the music's volume.
  void followMusic() {
    if (!mixer_) return;
    mixer_->setMusic(muted() ? MusicTrack::None : music(), musicVolume() * (musicQuiet() ? kQuietMusic : 1.0f));
  }
  static constexpr float kQuietMusic = 0.35f;

  bool subsystem_ = false;
  SDL_AudioDeviceID device_ = 0;
  std::unique_ptr<Mixer> mixer_;
};

}  // namespace

void quietSoundLibraries(const std::function<void()>& body) {
#ifdef __EMSCRIPTEN__
  body();  // the browser's Web Audio has no chatter to hold back
#else
  CaughtStderr caught;  // without a temporary file the chatter goes out as it would have
  body();
#endif
}

std::unique_ptr<Sounds> openSdlAudio(std::function<void(std::string_view)> log) {
  auto sounds = std::make_unique<SdlSounds>(log);
  std::string why;
  if (sounds->open(why)) return sounds;
  sounds.reset();  // closes whatever part of the device was opened
  const std::string line = "Sound: no sound device (" + why + "); the game plays without sound";
  if (log) log(line);
  else SDL_Log("%s", line.c_str());
  return Sounds::recording(std::move(log));
}

}  // namespace mv
