// Text.h — an on-screen label: a string and its colour, and optionally the box it must keep to.
// Drawing is the window's business; the engine only holds the state, so everything runs headless.
#pragma once

#include <array>   // Required for: std::array
#include <string>  // Required for: std::string

#include "platform/core/NamedEnum.h"
#include "platform/core/Registry.h"

namespace mv {

/// Which point of a label its position is: its middle, its left end or its right end. A counter
/// beside its icon grows away from the icon.
enum class TextAlign : uint8_t { Center, Left, Right };

template <>
struct EnumWords<TextAlign> {
  static constexpr std::array<std::string_view, 3> words{"center", "left", "right"};
};

class Text final : public Component {
 public:
  std::string text;                  ///< what the label shows (UTF-8)
  Color color{1.0f, 1.0f, 1.0f, 1.0f};
  int32_t fontSize = 32;             ///< pixels at the reference resolution
  TextAlign align = TextAlign::Center;  ///< what the position is: "center", "left" or "right"
  /// The room the label keeps to, reference units from its position the way it is aligned; a
  /// text too long for it shrinks. 0: the screen's edges.
  float width = 0.0f;

  const std::string& labelText() const { return text; }
  /// What the game writes to a label; counted, with the moment it happened, so that the same
  /// answer written again (a second press that falls short by as much) is told again.
  void setText(std::string t);
  uint32_t writes() const { return writes_; }
  /// When it was last written (World::moment(): in a frame or between two, by a press).
  uint64_t writtenAt() const { return writtenAt_; }

  static void describe(TypeBuilder<Text>& t) {
    t.field("text", &Text::text)
        .field("color", &Text::color)
        .field("fontSize", &Text::fontSize)
        .field("align", &Text::align)
        .field("width", &Text::width);
  }

 private:
  uint32_t writes_ = 0;
  uint64_t writtenAt_ = 0;
};

}  // namespace mv
