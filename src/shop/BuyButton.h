// BuyButton.h — what every shop does after a purchase: disable the buy button it was sold from,
// and let the front end answer it.
#pragma once

#include <string>
#include <string_view>

#include "catalog/Profile.h"
#include "inventory/MoneyUI.h"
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

/// Pays `price` for `op` of `shop` from the player's wallet (Profile::trySpend). A negative price
/// is never paid out: scene files cannot wire one (the load refuses it), and a direct call with
/// one is refused with a line in the log.
inline Paid pay(const Component& shop, std::string_view op, int32_t price) {
  const Paid paid = profileOf(shop.world()).trySpend(price);
  if (paid == Paid::BadPrice)
    shop.log(shop.type().name + "." + std::string(op) + ": the price " + formatInt(price) +
             " is negative; nothing is bought");
  return paid;
}

/// Tells the front end that something was sold for `price`: the wallet's Monde label answers.
inline void cuePurchase(const Component& shop, const MoneyUI* wallet, int32_t price) {
  shop.world().cue([&] {
    const Text* monde = wallet ? wallet->MondAnzeige.get() : nullptr;
    return Cue(CueKind::Purchase).about(monde ? &monde->gameObject() : nullptr).worth(price);
  });
}

}  // namespace mv
