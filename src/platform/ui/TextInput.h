// TextInput.h — a text entry: what the player types goes to the label on the same object.
// The window gives it the keyboard while it has the focus; the headless runner's `type` fills it.
#pragma once

#include <string>

#include "platform/core/Registry.h"
#include "platform/ui/Text.h"

namespace mv {

class TextInput final : public Component {
 public:
  int32_t maxLength = 32;  ///< characters kept (UTF-8 code points)
  float width = 360.0f;    ///< the entry's frame, reference units; longer text scrolls inside it
  /// The button that Enter in the entry presses (its panel's confirming one), or none.
  Ref<GameObject> submit;

  /// Replaces the entry's text (and so the label's), cut to maxLength characters.
  void replace(const std::string& text);

  static void describe(TypeBuilder<TextInput>& t) {
    t.field("maxLength", &TextInput::maxLength).field("width", &TextInput::width).field("submit", &TextInput::submit);
  }
};

}  // namespace mv
