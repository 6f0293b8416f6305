// Mixer.h — sums the effects and flourishes that are sounding and the music into an output
// buffer.
//
// Two threads meet here: the game posts effects (post, postFlourish, postStopAll) and sets the
// music and the volumes (setMusic, setEffectsVolume), and the sound device's thread pulls
// samples (mix). They share only a small lock-free queue of commands and three atomic values,
// so the device's thread never waits for the game and never allocates: every effect and
// flourish is made once, when the mixer is built, the voices live in storage reserved then, and
// the music is played as it goes by a synthesizer whose memory was taken then too.
#pragma once

#include <array>    // Required for: std::array
#include <atomic>   // Required for: std::atomic
#include <cstddef>  // Required for: std::size_t
#include <cstdint>  // Required for: uint8_t, uint32_t
#include <vector>   // Required for: std::vector

#include "platform/audio/MusicPlayer.h"
#include "platform/audio/Sounds.h"

namespace mv {

class Mixer {
 public:
  static constexpr std::size_t kDefaultVoices = 16;
  /// Samples below this level pass unchanged; above it they are bent smoothly towards 1.
  static constexpr float kKnee = 0.75f;
  /// Seconds over which a voice that is cut (stolen or stopped) fades out.
  static constexpr float kFadeSeconds = 0.005f;

  /// Makes every effect at `sampleRate` (as `synthesize` takes it) and room for `maxVoices`.
  explicit Mixer(int sampleRate, std::size_t maxVoices = kDefaultVoices);

  // ---- the game's thread (one thread) ---------------------------------------------------
  /// Starts `effect` at the next mix. When the queue is full (the device is not pulling) the
  /// effect is dropped and false returned.
  bool post(Effect effect);
  /// Starts a flourish at the next mix, as post() does an effect (made first if prepare() has
  /// not made it yet).
  bool postFlourish(Flourish flourish);
  /// Makes one flourish that is not made yet (a millisecond or so); false when all are. The
  /// front end calls it once a frame after the first.
  bool prepare();
  /// Fades out every effect and flourish sounding at the next mix.
  bool postStopAll();
  /// The music to play at `gain` (0..1; its changes are faded); MusicTrack::None fades it out.
  void setMusic(MusicTrack track, float gain);
  /// How loud the effects and flourishes are, 0..1 (a change is ramped over one block).
  void setEffectsVolume(float volume);

  // ---- the device's thread --------------------------------------------------------------
  /// Writes `frames` mono samples, each in [-1, 1]: the voices summed, then the loud part bent
  /// under 1. A new effect when `maxVoices` are sounding takes the place of the oldest one,
  /// which fades out.
  void mix(float* out, std::size_t frames);
  /// Voices sounding or fading, as of the last mix.
  std::size_t voices() const { return voices_.size(); }

  int sampleRate() const { return rate_; }
  const std::vector<float>& samples(Effect e) const { return buffers_[static_cast<std::size_t>(e)]; }
  const std::vector<float>& samples(Flourish f) const { return flourishes_[static_cast<std::size_t>(f)]; }
  /// The music as the device's thread last played it.
  const MusicPlayer& music() const { return music_; }

  /// The limiter on its own: identity up to kKnee, then smoothly towards 1, never past it.
  static float limit(float x);

 private:
  struct Voice {
    const std::vector<float>* data;
    std::size_t pos;
    uint64_t order;   // start order: the smallest is the oldest
    float gain;       // 1 until it fades
    float fadeStep;   // 0 while not fading
  };
  static constexpr uint8_t kStopAll = 0xff;
  static constexpr uint8_t kFirstFlourish = 0x20;
  static constexpr std::size_t kQueue = 64;

  bool push(uint8_t command);
  void start(const std::vector<float>& data);
  void fade(Voice& v) const;

  int rate_;
  std::size_t maxVoices_;
  float fadeStep_;
  std::array<std::vector<float>, kEffectCount> buffers_;
  std::array<std::vector<float>, kFlourishCount> flourishes_;
  std::vector<Voice> voices_;
  uint64_t started_ = 0;
  MusicPlayer music_;
  float effectsHeard_ = 1.0f;  // the effects' volume as the device's thread has ramped it

  std::atomic<uint8_t> musicTrack_{static_cast<uint8_t>(MusicTrack::None)};
  std::atomic<float> musicGain_{1.0f};
  std::atomic<float> effectsGain_{1.0f};

  std::array<uint8_t, kQueue> queue_{};
  std::atomic<uint32_t> head_{0};  // written by the game's thread
  std::atomic<uint32_t> tail_{0};  // written by the device's thread
};

}  // namespace mv
