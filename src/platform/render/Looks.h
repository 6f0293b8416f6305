// Looks.h — the procedural looks of the world: planets, rocks, tokens, rings and boxes from their
// Shape, and the starfield behind them. A round look is painted once for its size and style
// into a sprite and copied from then on; the sprites are kept while they are used.
#pragma once

#include <cstdint>        // Required for: uint32_t, uint64_t
#include <string>         // Required for: std::string
#include <unordered_map>  // Required for: std::unordered_map
#include <vector>         // Required for: std::vector

#include "platform/render/Canvas.h"
#include "platform/render/TextCache.h"
#include "platform/render/Warnings.h"

namespace mv {

class World;
class GameObject;
class Shape;
struct Viewport;

class Looks {
 public:
  Looks(TextCache& text, Warnings& warnings) : text_(text), warnings_(warnings) {}

  /// Three layers of deterministic stars scrolling at 8, 20 and 45 % of the camera's motion
  /// (`ppu` the camera's pixels per world unit); with `snow` the stars are bluish and the near
  /// layer drifting snowflakes.
  void starfield(Canvas& c, const Viewport& vp, float camY, float ppu, bool snow);
  /// Draws a look centred on the target pixel (sx, sy), `ppu` pixels per world unit; its badge
  /// reads the object's field through the registry.
  void draw(Canvas& c, GameObject& o, const Shape& s, float sx, float sy, float ppu, World& world);

  /// Sprites made since the renderer began, and how many are kept now (for the tests).
  uint64_t spritesMade() const { return made_; }
  std::size_t spritesKept() const { return sprites_.size(); }

  /// Starts a frame: sprites not used in the last few hundred frames are let go.
  void beginFrame();
  /// Off: every look is painted straight into the frame, pixel by pixel (what the sprites are
  /// checked against).
  void useSprites(bool on) { spritesOn_ = on; }

 private:
  struct Sprite {
    int w = 0, h = 0;
    float ox = 0, oy = 0;  // where the look's centre lies in the sprite
    std::vector<uint32_t> px;  // premultiplied RGBA
    uint64_t used = 0;
  };
  const Sprite& sprite(const Shape& s, float r, float outlinePx);
  void paintRound(Canvas& c, const Shape& s, float cx, float cy, float r, float outlinePx);
  std::string badgeText(GameObject& o, const std::string& badge, World& world);

  TextCache& text_;
  Warnings& warnings_;
  std::unordered_map<uint64_t, Sprite> sprites_;
  std::size_t spriteBytes_ = 0;
  uint64_t frame_ = 0;
  uint64_t made_ = 0;
  bool spritesOn_ = true;
  Canvas black_, white_;  // scratch for making a sprite
};

}  // namespace mv
