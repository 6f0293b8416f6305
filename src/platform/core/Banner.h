// Banner.h — the short messages the player reads on screen, the one place answers are told: the
// answer to a press (the money is short), a locked button's hint, a problem with the save. The
// world keeps them; the front end draws the current one over everything. One press gets one
// answer, whatever it is made of, and a screen's answers go with the screen. Times are real
// time, so a message still goes away while the game's time stands still (the main menu after a
// game over, a pause).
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
  Nanos said = 0;      ///< real time it was last said
};

class Banner {
 public:
  /// Says `text` for `seconds`. An answer replaces the answer on screen at once (the latest
  /// press is what the player looks at); a problem is never cut short: what comes after waits.
  /// Answers to the same press (said since the last frame ended, within a moment of each other)
  /// are one message, a line each: a shop's word that it sold and the line its purchase wrote are
  /// read together.
  void say(std::string text, Tone tone, float seconds, Nanos now);
  /// The message on screen at real time `now`, or null.
  const BannerMessage* current(Nanos now);
  /// The message on screen without moving the queue (for drawing a still picture).
  const BannerMessage* peek() const { return queue_.empty() ? nullptr : &queue_.front(); }
  /// Drops the answers (not the problems) that were on screen when the last frame ended: they
  /// belong to the screen they were given on. What was said since (a press that also changed
  /// the screen) stays.
  void dropAnswers();
  /// A panel shows in this frame (its object's creation sequence): the panels that show are the
  /// screen.
  void panelShows(uint64_t panel);
  /// The world's end of frame: when the screen is not the last frame's (a panel came or went),
  /// the answers given before this frame go; what is said from now on is newer than this frame.
  void endFrame();
  /// Every message said so far.
  uint64_t said() const { return serial_; }

 private:
  std::deque<BannerMessage> queue_;
  uint64_t serial_ = 0;
  uint64_t frameEnd_ = 0;
  uint64_t screen_ = 0;     // the panels that showed in the last frame, as one number
  uint64_t screenNow_ = 0;  // those that showed so far in this one
};

}  // namespace mv
