// Panel.h — an object that holds a screen of UI (a menu page, the pause screen). The renderer
// draws a card behind what it shows; a modal panel dims everything drawn before it and alone
// takes presses while it shows (the season pass purchase over the season pass).
#pragma once

#include "platform/core/Registry.h"

namespace mv {

class Panel final : public Component {
 public:
  bool modal = false;  ///< dims what lies below and keeps presses to itself

  /// Tells the banner it shows: when a panel comes or goes, the last screen's answers go with
  /// it (a shop's answer that the money is short does not follow the player to the next panel).
  void update() override;

  static void describe(TypeBuilder<Panel>& t) { t.field("modal", &Panel::modal); }
};

}  // namespace mv
