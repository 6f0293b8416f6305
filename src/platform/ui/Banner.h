// Banner.h — the short messages the player reads on screen: the answer to a press ("Dir fehlen
// 20 Monde"), a locked button's hint, a problem with the save. The world keeps them; the front
// end draws the current one over everything. Times are real time, so a message still goes away
// while the game's time stands still (the main menu after a game over, a pause).
#pragma once

#include <cstdint>  // Required for: uint64_t
#include <deque>    // Required for: std::deque
#include <string>   // Required for: std::string

#include "platform/core/Time.h"

namespace mv {

/// How a message reads: neutral, good news, or a problem the player must know about.
enum class Tone : uint8_t { Info, Good, Problem };

struct BannerMessage {
  std::string text;
  Tone tone = Tone::Info;
  Nanos shown = -1;    ///< real time it went on screen; -1: still waiting its turn
  Nanos duration = 0;  ///< how long it stays, real nanoseconds
  uint64_t serial = 0; ///< counts every message ever said, for front ends that animate
};

class Banner {
 public:
  /// Says `text` for `seconds`. An answer replaces the answer on screen at once (the latest
  /// press is what the player looks at); a problem is never cut short: what comes after waits.
  void say(std::string text, Tone tone, float seconds, Nanos now);
  /// The message on screen at real time `now`, or null.
  const BannerMessage* current(Nanos now);
  /// The message on screen without moving the queue (for drawing a still picture).
  const BannerMessage* peek() const { return queue_.empty() ? nullptr : &queue_.front(); }
  /// Drops the answers (not the problems) that were on screen when the last frame ended: they
  /// belong to the screen they were given on. What was said since (a press that also changed
  /// the screen) stays.
  void dropAnswers();
  /// The world's end of frame: what is said from now on is newer than that frame.
  void endFrame() { frameEnd_ = serial_; }
  /// Every message said so far.
  uint64_t said() const { return serial_; }

 private:
  std::deque<BannerMessage> queue_;
  uint64_t serial_ = 0;
  uint64_t frameEnd_ = 0;
};

}  // namespace mv
