// Time.h — game time, kept in integer nanoseconds so that "exactly one second at 60 frames per
// second" is exact; float seconds are only handed out to the components.
#pragma once

#include <cmath>    // Required for: std::llround()
#include <cstdint>  // Required for: int64_t

namespace mv {

using Nanos = int64_t;
constexpr Nanos kNanosPerSecond = 1'000'000'000;

/// Seconds (float, as the game writes its delays) to nanoseconds. Rounded to whole
/// microseconds: 0.05f is really 0.0500000007, and a wait of "0.05 s" must end after exactly
/// three frames at 60 per second, not four.
inline Nanos secondsToNanos(double seconds) {
  if (!(seconds > 0.0)) return 0;  // also catches NaN
  if (seconds > 9.0e9) return INT64_MAX / 4;
  return static_cast<Nanos>(std::llround(seconds * 1e6)) * 1000;
}
inline double nanosToSeconds(Nanos n) { return static_cast<double>(n) / 1e9; }

class Time {
 public:
  /// Game time since boot (stands still while the time scale is 0).
  Nanos now() const { return now_; }
  /// Game time since boot in seconds.
  float time() const { return static_cast<float>(nanosToSeconds(now_)); }
  /// This frame's game-time step in seconds (0 while frozen).
  float deltaTime() const { return static_cast<float>(nanosToSeconds(delta_)); }
  /// This frame's game-time step in nanoseconds.
  Nanos deltaNanos() const { return delta_; }
  /// This frame's real step in seconds, whatever the time scale.
  float unscaledDeltaTime() const { return static_cast<float>(nanosToSeconds(realDelta_)); }
  /// Real time since boot (the device clock moves with this).
  Nanos realNow() const { return realNow_; }
  /// The fixed physics step in seconds.
  float fixedDeltaTime() const { return static_cast<float>(nanosToSeconds(fixedStep_)); }
  /// The fixed physics step in nanoseconds.
  Nanos fixedStepNanos() const { return fixedStep_; }
  /// Global time scale: 0 freezes game time, 1 is normal. Survives scene loads.
  float timeScale() const { return scale_; }
  void setTimeScale(float s) { scale_ = (s > 0.0f) ? s : 0.0f; }
  /// Frames run since boot.
  uint64_t frameCount() const { return frames_; }

  /// Engine: starts a frame of `realDelta` real nanoseconds; returns its game-time step.
  Nanos beginFrame(Nanos realDelta) {
    if (realDelta < 0) realDelta = 0;
    realDelta_ = realDelta;
    realNow_ += realDelta;
    delta_ = (scale_ == 1.0f) ? realDelta
                              : static_cast<Nanos>(std::llround(static_cast<double>(realDelta) * scale_));
    now_ += delta_;
    ++frames_;
    return delta_;
  }
  void setFixedStep(Nanos step) { fixedStep_ = step > 0 ? step : fixedStep_; }

 private:
  Nanos now_ = 0;
  Nanos delta_ = 0;
  Nanos realDelta_ = 0;
  Nanos realNow_ = 0;
  Nanos fixedStep_ = 20'000'000;  // 0.02 s, fifty physics steps per second
  float scale_ = 1.0f;
  uint64_t frames_ = 0;
};

/// Frame lengths of an exact simulated clock: frame k lasts floor((k+1)/fps s) - floor(k/fps s)
/// in nanoseconds, so `fps` frames always make exactly one second.
class FixedRateClock {
 public:
  explicit FixedRateClock(int fps = 60) { setRate(fps); }
  /// Starts counting afresh at `fps` frames per second (at least 1).
  void setRate(int fps) {
    fps_ = fps > 0 ? fps : 1;
    k_ = 0;
  }
  int rate() const { return fps_; }
  /// The length of the next frame.
  Nanos next() {
    const Nanos a = k_ * kNanosPerSecond / fps_;
    ++k_;
    return k_ * kNanosPerSecond / fps_ - a;
  }

 private:
  int fps_ = 60;
  Nanos k_ = 0;
};

}  // namespace mv
