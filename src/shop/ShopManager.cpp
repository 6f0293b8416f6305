// ShopManager.cpp
#include "shop/ShopManager.h"

#include "inventory/Inventory.h"
#include "inventory/MoneyUI.h"
#include "inventory/ParticleInventory.h"
#include "shop/BuyButton.h"

namespace mv {

using catalog::OfferKind;

// Sells skins and shots for Monde and hands out gifts. For each shop skin and each Shots or Gift
// offer, describe makes an operation that leads by its row to buySkin or sell. A sale needs the
// wallet and the inventory found by the start, takes the payment first, and only then gives the
// goods, plays the sound, cues the front end and saves.
void ShopManager::start() {
  // the shop's collaborators as the game has always named them; only the inventory is used
  myInventory.reset(componentOf<Inventory>("Inventory"));  // by name: the persistent "Inventory" carries it
  moneyUI.reset(componentOf<MoneyUI>("MoneyUI"));  // by name: each scene's wallet
  selector.find(*this, "Selector");  // by name: the menu's Selector
  particleInventory.reset(componentOf<ParticleInventory>("Inventory"));  // by name: on the persistent "Inventory"
}

void ShopManager::buySkin(std::size_t row, int32_t itempreis) {
  MoneyUI* wallet = moneyUI.use();
  Inventory* inv = myInventory.use();
  if (!wallet || !inv) return;
  // `row` counts within the shop's skins, not the catalogue: with skins_ at {2, 5}, row 1 is skin
  // 5. The order must match catalog.shopSkins(), by which describe numbers the operations.
  const std::size_t skin = skins_[row];
  // Read before the payment is tried, for the hint below: a price of 100 against 70 Monde says
  // that 30 are missing.
  const int32_t m = wallet->monde();
  const Paid paid = pay(*this, catalog_->skins[skin].buyOp, itempreis);
  if (paid == Paid::TooFew)
    if (Text* t = inv->CurrentItemAnzeige.use())
      t->setText("Dir fehlen " + formatInt(static_cast<int32_t>(itempreis - m)) + " Monde");
  if (paid != Paid::Yes) return;
  inv->activateSkin(skin);
  inv->selectSkin(skin);
  log("SKIN GEGÖNNT");
  playSound(world(), "purchase");
  cuePurchase(*this, wallet, itempreis);
  disableBuyButton(*this, catalog_->skins[skin].buyButton);
  inv->SaveInventory();
}

void ShopManager::sell(std::size_t row, int32_t itempreis) {
  const catalog::Offer& offer = catalog_->offers[row];
  // A gift returns before any payment, so its button's argument has no effect.
  if (offer.kind == OfferKind::Gift) {
    // The wallet only has to be present; the Monde go straight to the profile.
    if (moneyUI.use()) profileOf(world()).addMonde(offer.amount);
    return;
  }
  MoneyUI* wallet = moneyUI.use();
  Inventory* inv = myInventory.use();
  if (!wallet || !inv || pay(*this, offer.op, itempreis) != Paid::Yes) return;
  log(offer.line);
  profileOf(world()).addShots(offer.amount);
  playSound(world(), "purchase");
  cuePurchase(*this, wallet, itempreis);
  inv->SaveInventory();
}

void ShopManager::describe(TypeBuilder<ShopManager>& t, const Catalog& catalog) {
  t.state("myInventory", &ShopManager::myInventory)
      .state("particleInventory", &ShopManager::particleInventory)
      .state("moneyUI", &ShopManager::moneyUI)
      .state("selector", &ShopManager::selector);
  // An offer priced by its button must not pass a negative number. For the others INT32_MIN lets
  // every argument through.
  for (std::size_t i = 0; i < catalog.offers.size(); ++i)
    if (catalog.offers[i].kind == OfferKind::Shots || catalog.offers[i].kind == OfferKind::Gift)
      t.opCallInt(catalog.offers[i].op, [i](ShopManager& s, int32_t price) { s.sell(i, price); })
          .argAtLeast(catalog.offers[i].price == catalog::Price::ButtonArgument ? 0 : INT32_MIN);
  const std::vector<std::size_t> skins = catalog.shopSkins();
  for (std::size_t i = 0; i < skins.size(); ++i)
    t.opCallInt(catalog.skins[skins[i]].buyOp, [i](ShopManager& s, int32_t price) { s.buySkin(i, price); })
        .argAtLeast(0);  // a price
}

}  // namespace mv
