// Effects.h — the answers on screen to the frame's cues: a burst and a flash where something
// breaks, with its points floating up; the player's planet breaking apart in its own colours;
// a sparkle and a floating text at a pick-up; a running boost on the HUD with its time left; a
// short shake of the picture; a label that flashes when a record or a level is reached, and a
// text pinned under a label (a new record on the game-over panel).
//
// All of it is state of the front end that draws (the window, the runner's pictures), fed from
// the cues and aged by the real clock, so a loss plays out behind the game-over panel while game
// time stands. It reads the world (labels' places, game time for a boost's time left) and never
// changes it. The engine's words stop at numbers and layout: every text comes from a cue.
#pragma once

#include <array>    // Required for: std::array
#include <cstdint>  // Required for: uint64_t, int32_t
#include <span>     // Required for: std::span

#include "platform/core/Cue.h"
#include "platform/core/Time.h"
#include "platform/render/Canvas.h"
#include "platform/render/Particles.h"
#include "platform/render/Viewport.h"

namespace mv {

class World;
class TextCache;

class Effects {
 public:
  /// Turns cues into effects; boosts take their start from the world's game time now.
  void take(std::span<const Cue> cues, const World& world);
  /// Ages everything by `dt` real seconds.
  void advance(const World& world, float dt);
  /// Whether something moves on its own (then every frame is a new picture).
  bool moving() const;
  /// A fingerprint of what the effects would draw now: while something moves, new every frame
  /// of the world; a boost's time left counts in tenths of game seconds (it stands while time does).
  uint64_t stamp(const World& world) const;
  /// How far the picture of the world is shaken now, pixels of a target with this scale.
  Vec2 shake(float scale) const;

  /// What belongs to the world, under the HUD: sparks, chunks, flashes, rings.
  void drawWorld(Canvas& c, const Viewport& vp, Vec2 cam, float ppu) const;
  /// What belongs over the HUD: floating texts, flashing labels, boosts, pinned texts, confetti.
  void drawOverlay(Canvas& c, const Viewport& vp, Vec2 cam, float ppu, const World& world, TextCache& text) const;

  /// Drops everything (a new scene).
  void clear();
  std::size_t motes() const { return particles_.live(); }
  std::size_t floating() const;
  std::size_t boosts() const;

 private:
  using Words = std::array<char, Cue::kTextBytes>;
  struct Floating {
    Words text{};
    Vec2 pos{};  // world units or reference units, as `space` says
    Space space = Space::World;
    float age = 0.0f, life = 0.0f;  // life 0: a free slot
    float rise = 0.0f;              // units per second, slowing to a stop at the end
    int px = 30;                    // reference size
    Rgba color{};
  };
  struct Flash {
    ObjectId label{};
    float age = 0.0f, life = 0.0f;
    Rgba color{};
  };
  struct Boost {
    int32_t id = -1;  // -1: a free slot
    Words text{};
    Nanos end = 0, length = 1;
    Rgba color{};
  };
  struct Pinned {
    ObjectId label{};
    Words text{};
    float shown = 0.0f;  // real seconds its label has shown
    bool used = false;
  };

  void one(const Cue& cue, const World& world);
  void burst(const Cue& cue, bool big);
  void sparkle(Vec2 at, Space space, Rgba color, int count, float speed, float size);
  void confetti(Vec2 at, int count);
  void floatUp(std::string_view text, Vec2 at, Space space, Rgba color, int px, float rise, float life);
  void flashLabel(ObjectId label, Rgba color, float life);
  bool pinShows(const Pinned& p, const World& world) const;

  Particles particles_;
  std::array<Floating, 24> floats_{};
  std::array<Flash, 6> flashes_{};
  std::array<Boost, 4> boosts_{};
  std::array<Pinned, 4> pins_{};
  float trauma_ = 0.0f;  // how hard the picture shakes, 0..1
  float blinded_ = 0.0f;  // a white flash over the whole world (the player's planet breaking), 0..1
  float clock_ = 0.0f;   // real seconds, for the shake's wobble
};

}  // namespace mv
