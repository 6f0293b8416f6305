// Navigation.h — the way back. A button that carries BackKey is what Escape (a phone's or a
// browser's back) presses while it shows: every menu panel marks its back button, a run its pause
// and resume buttons. Where several show, the one made last wins (a panel over another is made
// after it). The window and the headless runner both go back through goBack().
#pragma once

#include "platform/core/Registry.h"

namespace mv {

class World;
class GameObject;

/// Marks a button as the way back from what it shows on.
class BackKey final : public Component {
 public:
  static void describe(TypeBuilder<BackKey>&) {}
};

/// The button Escape would press now: showing, interactable, carrying BackKey; or null.
GameObject* backButton(World& world);
/// Presses backButton(), as a player would; false when there is none (the main panel).
bool goBack(World& world);

}  // namespace mv
