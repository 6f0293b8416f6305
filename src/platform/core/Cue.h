// Cue.h — what happened in a frame that the player should see and hear answered: something hit
// or destroyed, a pick-up taken, a boost begun, a record beaten, a level reached, a purchase.
// Game code posts a cue beside what it does (World::cue); the front end's effects and sounds
// take the frame's cues after it. A cue is plain data and holds no words of the engine's own:
// its text is the game's. Nothing in the world reads a cue back, so posting one changes nothing
// the game does, and with nobody listening a post costs one test.
#pragma once

#include <cstddef>      // Required for: std::size_t
#include <cstdint>      // Required for: uint8_t, int32_t
#include <span>         // Required for: std::span
#include <string_view>  // Required for: std::string_view
#include <vector>       // Required for: std::vector

#include "platform/core/Math.h"
#include "platform/core/ObjectTable.h"

namespace mv {

class GameObject;

enum class CueKind : uint8_t {
  Hit,          ///< something was struck at `where` and stands (a spark)
  Burst,        ///< something was destroyed at `where`, `value` points for it (0: none), in `look`
  Shatter,      ///< the player's own body broke apart at `where`, in `look` (a lost run)
  Collect,      ///< something was picked up at `where` (its colour `look[0]`), `text` what it gave
  BoostStart,   ///< boost number `value`, called `text`, runs `seconds` of game time from now
  BoostEnd,     ///< boost number `value` is over
  Record,       ///< a record was beaten: the label `subject` shows it, `text` says so
  LevelUp,      ///< the player's level rose to `value`: the label `subject` shows it, `text` says so
  Purchase,     ///< something was bought for `value`: the label `subject` shows what is left
  Pin,          ///< `text` stands under the label `subject` whenever it shows, until the scene ends
  SceneLoaded,  ///< the world loaded a scene (posted by the engine): what showed of the last one goes
};

struct Cue {
  static constexpr std::size_t kTextBytes = 40;

  CueKind kind;
  Vec2 where{};            ///< world position, where the kind has one
  int32_t value = 0;       ///< points, a level, a boost's number or a price, as the kind says
  float seconds = 0.0f;    ///< how long a boost runs, game seconds
  float size = 0.0f;       ///< how big the thing was, world units (0: ordinary)
  Color look[2] = {{0, 0, 0, 0}, {0, 0, 0, 0}};  ///< its colours (alpha 0: none given)
  ObjectId subject{};      ///< the label the cue is about, where the kind has one
  char text[kTextBytes]{};  ///< UTF-8 and NUL-terminated; a longer text is cut between characters

  explicit Cue(CueKind k) : kind(k) {}

  Cue& at(Vec2 p) {
    where = p;
    return *this;
  }
  /// At the object's place.
  Cue& at(const GameObject& o);
  Cue& worth(int32_t v) {
    value = v;
    return *this;
  }
  Cue& lasting(float s) {
    seconds = s;
    return *this;
  }
  Cue& sized(float s) {
    size = s;
    return *this;
  }
  Cue& coloured(Color main, Color second = {0, 0, 0, 0}) {
    look[0] = main;
    look[1] = second;
    return *this;
  }
  /// About that object (none: about nothing).
  Cue& about(const GameObject* o);
  Cue& saying(std::string_view s);
  std::string_view said() const;
};

/// The frame's cues: bounded, reserved once, so a frame of posts allocates nothing; closed (and
/// free) until something listens.
class CueQueue {
 public:
  static constexpr std::size_t kCapacity = 256;

  /// Whether cues are kept at all (a front end that shows them listens).
  void listen(bool on);
  bool listening() const { return listening_; }
  /// Keeps `c` while listening and there is room; a frame that overflows drops the rest.
  void post(const Cue& c) {
    if (!listening_) return;
    if (cues_.size() < kCapacity) cues_.push_back(c);
    else ++dropped_;
  }
  std::span<const Cue> pending() const { return cues_; }
  void clear() { cues_.clear(); }
  /// Cues dropped because a frame posted more than kCapacity before they were taken.
  std::size_t dropped() const { return dropped_; }

 private:
  bool listening_ = false;
  std::vector<Cue> cues_;
  std::size_t dropped_ = 0;
};

}  // namespace mv
