// Mixer.cpp
#include "platform/audio/Mixer.h"

#include <algorithm>  // Required for: std::max(), std::fill(), std::clamp()
#include <cmath>      // Required for: std::tanh(), std::fabs(), std::lround()

#include "platform/audio/Synth.h"

namespace mv {

Mixer::Mixer(int sampleRate, std::size_t maxVoices)
    : rate_(sampleRate),
      maxVoices_(std::max<std::size_t>(maxVoices, 1)),
      fadeStep_(1.0f / std::max(1.0f, kFadeSeconds * static_cast<float>(sampleRate))),
      music_(sampleRate) {
  for (std::size_t i = 0; i < kEffectCount; ++i) buffers_[i] = synthesize(static_cast<Effect>(i), sampleRate);
  // The flourishes are made later, one at a time (prepare()), so that opening the device does
  // not hold back the first frame.
  // Room for a full set sounding and a full set fading out.
  voices_.reserve(2 * maxVoices_);
}

bool Mixer::push(uint8_t command) {
  const uint32_t head = head_.load(std::memory_order_relaxed);
  // Head and tail count on without being reduced, and unsigned subtraction survives their wrap:
  // head 2 and tail 4294967293 still give 5 waiting. The ring size must stay a power of two for
  // the slot index to survive it too.
  if (head - tail_.load(std::memory_order_acquire) == kQueue) return false;
  queue_[head % kQueue] = command;
  // The release store comes after the slot is written, so a mix() that sees the new head also sees
  // the command.
  head_.store(head + 1, std::memory_order_release);
  return true;
}

bool Mixer::post(Effect effect) { return push(static_cast<uint8_t>(effect)); }
bool Mixer::postFlourish(Flourish f) {
  // Made here if prepare() has not come to it yet. The device's thread reads a flourish only
  // after taking its command from the queue, which publishes the samples written before it.
  std::vector<float>& data = flourishes_[static_cast<std::size_t>(f)];
  if (data.empty()) data = synthesize(f, rate_);
  return push(static_cast<uint8_t>(kFirstFlourish + static_cast<uint8_t>(f)));
}

bool Mixer::prepare() {
  for (std::size_t i = 0; i < kFlourishCount; ++i)
    if (flourishes_[i].empty()) {
      flourishes_[i] = synthesize(static_cast<Flourish>(i), rate_);
      return true;
    }
  return false;
}
bool Mixer::postStopAll() { return push(kStopAll); }

void Mixer::setMusic(MusicTrack track, float gain) {
  musicGain_.store(std::clamp(gain, 0.0f, 1.0f), std::memory_order_relaxed);
  musicTrack_.store(static_cast<uint8_t>(track), std::memory_order_release);
}

void Mixer::setEffectsVolume(float volume) { effectsGain_.store(std::clamp(volume, 0.0f, 1.0f), std::memory_order_relaxed); }

void Mixer::fade(Voice& v) const {
  // A non-zero step is what marks a voice as fading. At 48000 Hz the fade takes about 240 samples.
  if (v.fadeStep == 0.0f) v.fadeStep = fadeStep_;
}

void Mixer::start(const std::vector<float>& data) {
  if (data.empty()) return;
  std::size_t sounding = 0;
  Voice* oldest = nullptr;
  for (Voice& v : voices_) {
    if (v.fadeStep != 0.0f) continue;
    ++sounding;
    if (!oldest || v.order < oldest->order) oldest = &v;
  }
  if (sounding >= maxVoices_ && oldest) fade(*oldest);
  if (voices_.size() == voices_.capacity()) {
    // Every slot is taken, half of them fading: the quietest fading one goes at once.
    std::size_t quietest = 0;
    for (std::size_t i = 1; i < voices_.size(); ++i)
      if (voices_[i].fadeStep != 0.0f && (voices_[quietest].fadeStep == 0.0f || voices_[i].gain < voices_[quietest].gain))
        quietest = i;
    voices_[quietest] = voices_.back();
    voices_.pop_back();
  }
  voices_.push_back({&data, 0, started_++, 1.0f, 0.0f});
}

void Mixer::mix(float* out, std::size_t frames) {
  uint32_t tail = tail_.load(std::memory_order_relaxed);
  const uint32_t head = head_.load(std::memory_order_acquire);
  for (; tail != head; ++tail) {
    const uint8_t command = queue_[tail % kQueue];
    if (command == kStopAll) {
      for (Voice& v : voices_) fade(v);
    } else if (command < kEffectCount) {
      start(buffers_[command]);
    } else if (command >= kFirstFlourish && command - kFirstFlourish < static_cast<int>(kFlourishCount)) {
      start(flourishes_[command - kFirstFlourish]);
    }
  }
  tail_.store(tail, std::memory_order_release);
  const float effects = effectsGain_.load(std::memory_order_relaxed);
  const float ramp = frames > 0 ? (effects - effectsHeard_) / static_cast<float>(frames) : 0.0f;

  std::fill(out, out + frames, 0.0f);
  for (std::size_t i = 0; i < voices_.size();) {
    Voice& v = voices_[i];
    const std::vector<float>& data = *v.data;
    std::size_t k = 0;
    for (; k < frames && v.pos < data.size() && v.gain > 0.0f; ++k, ++v.pos) {
      out[k] += data[v.pos] * v.gain;
      v.gain -= v.fadeStep;
    }
    if (v.pos >= data.size() || v.gain <= 0.0f) {
      v = voices_.back();
      voices_.pop_back();
    } else {
      ++i;
    }
  }
  for (std::size_t k = 0; k < frames; ++k) {
    effectsHeard_ += ramp;
    out[k] *= effectsHeard_;
  }
  effectsHeard_ = effects;
  music_.render(out, frames, static_cast<MusicTrack>(musicTrack_.load(std::memory_order_acquire)),
                musicGain_.load(std::memory_order_relaxed));
  for (std::size_t k = 0; k < frames; ++k) out[k] = limit(out[k]);
}

float Mixer::limit(float x) {
  const float a = std::fabs(x);
  if (a <= kKnee) return x;
  // An input of 1.25 gives 0.75 + 0.25 * tanh(2), about 0.99. The curve leaves the knee with slope
  // 1, so there is no kink.
  const float bent = kKnee + (1.0f - kKnee) * std::tanh((a - kKnee) / (1.0f - kKnee));
  return x < 0.0f ? -bent : bent;
}

}  // namespace mv
