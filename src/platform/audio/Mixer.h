// Mixer.h — sums the effects that are sounding into an output buffer.
//
// Two threads meet here: the game posts effects (post, postStopAll) and the sound device's
// thread pulls samples (mix). They share only a small lock-free queue of commands, so the
// device's thread never waits for the game and never allocates: every effect is made once,
// when the mixer is built, and the voices live in storage reserved then.
#pragma once

#include <array>    // Required for: std::array
#include <atomic>   // Required for: std::atomic
#include <cstddef>  // Required for: std::size_t
#include <cstdint>  // Required for: uint8_t, uint32_t
#include <vector>   // Required for: std::vector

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
  /// Fades out everything sounding at the next mix.
  bool postStopAll();

  // ---- the device's thread --------------------------------------------------------------
  /// Writes `frames` mono samples, each in [-1, 1]: the voices summed, then the loud part bent
  /// under 1. A new effect when `maxVoices` are sounding takes the place of the oldest one,
  /// which fades out.
  void mix(float* out, std::size_t frames);
  /// Voices sounding or fading, as of the last mix.
  std::size_t voices() const { return voices_.size(); }

  int sampleRate() const { return rate_; }
  const std::vector<float>& samples(Effect e) const { return buffers_[static_cast<std::size_t>(e)]; }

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
  static constexpr std::size_t kQueue = 64;

  bool push(uint8_t command);
  void start(Effect e);
  void fade(Voice& v) const;

  int rate_;
  std::size_t maxVoices_;
  float fadeStep_;
  std::array<std::vector<float>, kEffectCount> buffers_;
  std::vector<Voice> voices_;
  uint64_t started_ = 0;

  std::array<uint8_t, kQueue> queue_{};
  std::atomic<uint32_t> head_{0};  // written by the game's thread
  std::atomic<uint32_t> tail_{0};  // written by the device's thread
};

}  // namespace mv
