// MenuFace.h — small tools the menu's views share: a button's face (its words and colour) set
// only when it changes, and the answer to presses that the views watch.
#pragma once

#include <string>       // Required for: std::string
#include <string_view>  // Required for: std::string_view

#include "platform/Platform.h"

namespace mv::face {

/// The colours the menus give a button: ready to take, worn or chosen, locked for now.
inline constexpr Color kReady{0.12f, 0.42f, 0.22f, 1.0f};
inline constexpr Color kWorn{0.10f, 0.36f, 0.30f, 1.0f};
inline constexpr Color kLocked{0.16f, 0.17f, 0.27f, 1.0f};
inline constexpr Color kPlain{0.17f, 0.23f, 0.52f, 1.0f};

/// Sets the label of `o` (its Text) to `text` when it says something else.
inline void setText(GameObject* o, std::string_view text) {
  Text* t = o ? o->getComponent<Text>() : nullptr;
  if (t && t->text != text) t->text = std::string(text);
}
/// Sets the face colour of the button on `o`.
inline void setColor(GameObject* o, Color c) {
  if (Button* b = o ? o->getComponent<Button>() : nullptr) b->color = c;
}
/// A button the view answers for: a press since the last look is taken once.
struct Watched {
  Ref<GameObject> object;
  uint32_t presses = 0;
  /// True once per look when the button was pressed since the last one.
  bool pressedSince() {
    const Button* b = object.get() ? object.get()->getComponent<Button>() : nullptr;
    if (!b || b->presses() == presses) return false;
    presses = b->presses();
    return true;
  }
};

}  // namespace mv::face
