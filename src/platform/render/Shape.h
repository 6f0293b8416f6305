// Shape.h — how a world object looks: a circle, box or ring with a procedural style.
// Only the renderer reads it; the game never draws, so its components stay free of looks.
#pragma once

#include <array>   // Required for: std::array
#include <memory>  // Required for: std::unique_ptr
#include <string>  // Required for: std::string

#include "platform/core/NamedEnum.h"
#include "platform/core/Registry.h"

namespace mv {

enum class ShapeKind : uint8_t { Circle, Box, Ring };
enum class ShapeStyle : uint8_t { Plain, Bands, Craters, Ice, Lava, Cartoon, Stars, Glow, Rock, Stripes, Token, Checker };

template <>
struct EnumWords<ShapeKind> {
  static constexpr std::array<std::string_view, 3> words{"circle", "box", "ring"};
};
template <>
struct EnumWords<ShapeStyle> {
  static constexpr std::array<std::string_view, 12> words{"plain", "bands", "craters", "ice",  "lava",    "cartoon",
                                                          "stars", "glow",  "rock",    "stripes", "token", "checker"};
};

/// Kinds and styles are single bytes and the two texts few looks carry live out of line: every
/// object of the laid track has a look, so its size is the track's memory.
class Shape final : public Component {
 public:
  ShapeKind kind = ShapeKind::Circle;  ///< "circle", "box" or "ring"
  ShapeStyle style = ShapeStyle::Plain;
  float radius = 0.5f;            ///< circle and ring, world units
  Vec2 size{1.0f, 1.0f};          ///< box: width and height, world units
  Color fill{1.0f, 1.0f, 1.0f, 1.0f};
  Color outline{0.0f, 0.0f, 0.0f, 0.0f};
  float outlineWidth = 0.0f;      ///< world units; a ring's thickness
  Color accent{0.5f, 0.5f, 0.5f, 1.0f};  ///< second colour of a style (bands, craters, caps, cracks)
  // styles — circles: "plain", "bands", "craters", "ice", "lava", "cartoon", "stars", "glow",
  // "rock", "stripes", "token" (a pick-up coin); boxes: "plain", "glow", "checker", "cartoon"
  int32_t seed = 0;               ///< varies a style's pattern between objects of one look
  int32_t layer = 0;              ///< draw order: lower first

  /// "Component.field" printed in the middle of the shape (an enemy's hit points); empty: none
  const std::string& badge() const { return texts_ ? texts_->badge : none(); }
  void setBadge(const std::string& b) { texts().badge = b; }
  /// A fixed text drawn on the shape (a pick-up's sign); empty: none
  const std::string& symbol() const { return texts_ ? texts_->symbol : none(); }
  void setSymbol(const std::string& s) { texts().symbol = s; }

  static void describe(TypeBuilder<Shape>& t) {
    t.field("kind", &Shape::kind)
        .field("radius", &Shape::radius)
        .field("size", &Shape::size)
        .field("fill", &Shape::fill)
        .field("outline", &Shape::outline)
        .field("outlineWidth", &Shape::outlineWidth)
        .field("accent", &Shape::accent)
        .field("style", &Shape::style)
        .field("seed", &Shape::seed)
        .field("layer", &Shape::layer)
        .property("badge", &Shape::badge, &Shape::setBadge, true)
        .property("symbol", &Shape::symbol, &Shape::setSymbol, true);
  }

 private:
  struct Texts {
    std::string badge, symbol;
  };
  static const std::string& none() {
    static const std::string empty;
    return empty;
  }
  Texts& texts() {
    if (!texts_) texts_ = std::make_unique<Texts>();
    return *texts_;
  }
  std::unique_ptr<Texts> texts_;
};

/// A particle trail behind a moving object. The renderer emits and ages the particles from the
/// object's motion on screen, so nothing of it is game state and runs stay deterministic.
class Trail final : public Component {
 public:
  Color color{1.0f, 1.0f, 1.0f, 1.0f};     ///< colour at birth
  Color colorEnd{1.0f, 1.0f, 1.0f, 0.0f};  ///< colour when it dies
  float rate = 40.0f;                      ///< particles per second
  float lifetime = 0.6f;                   ///< seconds
  float size = 0.18f;                      ///< radius at birth, world units
  float spread = 0.25f;                    ///< sideways scatter at birth, world units
  /// "dots", "stars", "cubes", "rainbow" (each particle a colour of the spectrum) or
  /// "rainbow-cubes"
  std::string style = "dots";

  static void describe(TypeBuilder<Trail>& t) {
    t.field("color", &Trail::color)
        .field("colorEnd", &Trail::colorEnd)
        .field("rate", &Trail::rate)
        .field("lifetime", &Trail::lifetime)
        .field("size", &Trail::size)
        .field("spread", &Trail::spread)
        .field("style", &Trail::style)
        .oneOf({"dots", "stars", "cubes", "rainbow", "rainbow-cubes"});
  }
};

/// The look of a template (its Shape) drawn among the labels and buttons, at the object's place
/// in the reference canvas: a skin's picture beside its price in the shop.
class Icon final : public Component {
 public:
  TemplateRef look;     ///< the template whose Shape is shown
  float size = 16.0f;   ///< radius in reference units (a box: half its height)

  static void describe(TypeBuilder<Icon>& t) { t.field("look", &Icon::look).field("size", &Icon::size); }
};

}  // namespace mv
