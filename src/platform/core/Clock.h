// Clock.h — the device's local date and time. It starts at the system clock (or a date the
// runner sets) and advances with the real time of the frames, so simulated runs are exact.
#pragma once

#include <chrono>  // Required for: std::chrono::local_seconds
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Time.h"

namespace mv {

class Clock {
 public:
  using LocalTime = std::chrono::local_time<std::chrono::nanoseconds>;

  /// Starts from the system's local time.
  Clock();
  /// The device's local date and time now.
  LocalTime now() const { return base_ + std::chrono::nanoseconds(elapsed_); }
  /// Sets the local date and time (the runner's `clock` command).
  void set(LocalTime t) { base_ = t; elapsed_ = 0; }
  /// Engine: real time passed.
  void advance(Nanos real) { elapsed_ += real; }

  /// Parses "YYYY-MM-DDTHH:MM:SS"; nullopt if malformed or not a real date.
  static std::optional<LocalTime> parse(std::string_view text);
  /// Formats as "YYYY-MM-DDTHH:MM:SS" (seconds truncated).
  static std::string format(LocalTime t);

 private:
  LocalTime base_;
  Nanos elapsed_ = 0;
};

}  // namespace mv
