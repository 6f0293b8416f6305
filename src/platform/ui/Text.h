// Text.h — an on-screen label: a string and its colour. Drawing is the window's business;
// the engine only holds the state, so everything runs headless.
#pragma once

#include <string>  // Required for: std::string

#include "platform/core/Registry.h"

namespace mv {

class Text final : public Component {
 public:
  std::string text;                  ///< what the label shows (UTF-8)
  Color color{1.0f, 1.0f, 1.0f, 1.0f};
  int32_t fontSize = 32;             ///< pixels at the reference resolution

  const std::string& labelText() const { return text; }
  void setText(std::string t) { text = std::move(t); }

  static void describe(TypeBuilder<Text>& t) {
    t.field("text", &Text::text).field("color", &Text::color).field("fontSize", &Text::fontSize);
  }
};

}  // namespace mv
