// BuyButton.h — what every shop does after a purchase: disable the buy button it was sold from.
#pragma once

#include <string>
#include <string_view>

#include "platform/Platform.h"

namespace mv {

/// Disables the button of the scene object named `name`; a missing one is said in the log of
/// `shop`, once per name, and the purchase stands.
inline void disableBuyButton(const Component& shop, std::string_view name) {
  if (Button* b = shop.componentOf<Button>(name)) {
    b->interactable = false;
    return;
  }
  shop.world().log().warnOnce("buy-button." + std::string(name),
                              shop.type().name + ": no button \"" + std::string(name) + "\" to disable");
}

}  // namespace mv
