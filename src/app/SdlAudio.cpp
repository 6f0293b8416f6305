// SdlAudio.cpp
#include "app/SdlAudio.h"

#include <SDL.h>

#include <string>

#include "platform/audio/Mixer.h"
#include "platform/audio/Synth.h"

namespace mv {

namespace {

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
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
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
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got,
                                  SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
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
    SDL_PauseAudioDevice(device_, 0);
    return true;
  }

 protected:
  void onPlay(Effect e) override {
    if (mixer_) mixer_->post(e);
  }
  void onMuted(bool muted) override {
    if (muted && mixer_) mixer_->postStopAll();
  }

 private:
  static void SDLCALL pull(void* self, Uint8* stream, int bytes) {
    auto* s = static_cast<SdlSounds*>(self);
    float* out = reinterpret_cast<float*>(stream);
    const std::size_t frames = static_cast<std::size_t>(bytes) / sizeof(float);
    if (s->mixer_) s->mixer_->mix(out, frames);
    else SDL_memset(stream, 0, static_cast<std::size_t>(bytes));
  }

  bool subsystem_ = false;
  SDL_AudioDeviceID device_ = 0;
  std::unique_ptr<Mixer> mixer_;
};

}  // namespace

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
