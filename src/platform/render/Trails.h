// Trails.h — the particles behind moving objects: emitted from an object's motion, aged by the
// frames drawn, forgotten with their object. Nothing of it is game state.
#pragma once

#include <cstdint>        // Required for: uint32_t, uint64_t
#include <unordered_map>  // Required for: std::unordered_map
#include <vector>         // Required for: std::vector

#include "platform/core/Math.h"
#include "platform/render/Canvas.h"

namespace mv {

class World;
class GameObject;
class Trail;
struct Viewport;

class Trails {
 public:
  /// Ages every live trail by `dt` seconds without drawing (the headless runner between
  /// screenshots); trails whose object is gone are forgotten.
  void advance(World& world, float dt);

  /// A frame of drawing begins; with `dt` > 0 it ages the trails it draws.
  void beginFrame(float dt) {
    if (dt > 0) ++step_;
  }
  /// Ages (when this frame has not yet) and draws the trail of `o`, through the camera at `cam`.
  void draw(Canvas& c, GameObject& o, const Trail& t, Vec2 cam, const Viewport& vp, float ppu, float dt);
  /// Forgets the trails not met in this frame.
  void endFrame();

  /// A trail as a picture: a short comet tail of its particles from the upper right down to the
  /// lower left, old ones smaller and fading (the same every frame).
  void drawIcon(Canvas& c, const Trail& t, float cx, float cy, float radius);

  std::size_t live() const { return states_.size(); }

 private:
  struct Particle {
    Vec2 pos;
    float age = 0;
    float hue = 0;
  };
  struct State {
    std::vector<Particle> particles;
    float carry = 0;  // fractional particles owed to the next frame
    uint64_t seen = 0;
  };
  float random();
  void update(State& st, const Trail& t, Vec2 pos, Vec2 velocity, float dt);
  void paint(Canvas& c, const State& st, const Trail& t, Vec2 cam, const Viewport& vp, float ppu);

  std::unordered_map<uint64_t, State> states_;  // by the object's sequence number
  uint64_t step_ = 0;  // steps taken; a trail not met in the latest one is gone
  uint32_t rng_ = 0x2545f491u;
};

}  // namespace mv
