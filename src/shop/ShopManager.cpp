// ShopManager.cpp
#include "shop/ShopManager.h"

#include "inventory/Inventory.h"
#include "inventory/MoneyUI.h"
#include "inventory/ParticleInventory.h"
#include "shop/BuyButton.h"

namespace mv {

using catalog::OfferKind;

void ShopManager::start() {
  myInventory.reset(componentOf<Inventory>("Inventory"));
  moneyUI.reset(componentOf<MoneyUI>("MoneyUI"));
  selector.find(*this, "Selector");
  particleInventory.reset(componentOf<ParticleInventory>("Inventory"));
}

void ShopManager::buySkin(std::size_t row, int32_t itempreis) {
  MoneyUI* wallet = moneyUI.use();
  Inventory* inv = myInventory.use();
  if (!wallet || !inv) return;
  const std::size_t skin = skins_[row];
  const int32_t m = wallet->Monde;
  if (m < itempreis) {
    if (Text* t = inv->CurrentItemAnzeige.use())
      t->setText("Dir fehlen " + formatInt(static_cast<int32_t>(itempreis - m)) + " Monde");
    return;
  }
  wallet->Monde = m - itempreis;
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
  if (offer.kind == OfferKind::Gift) {
    if (MoneyUI* wallet = moneyUI.use()) wallet->Monde = wallet->Monde + offer.amount;
    return;
  }
  MoneyUI* wallet = moneyUI.use();
  Inventory* inv = myInventory.use();
  if (!wallet || !inv || wallet->Monde < itempreis) return;
  log(offer.line);
  wallet->Monde = wallet->Monde - itempreis;
  inv->ChangeMunition(offer.amount);
  playSound(world(), "purchase");
  cuePurchase(*this, wallet, itempreis);
  inv->SaveInventory();
}

void ShopManager::describe(TypeBuilder<ShopManager>& t, const Catalog& catalog) {
  t.state("myInventory", &ShopManager::myInventory)
      .state("particleInventory", &ShopManager::particleInventory)
      .state("moneyUI", &ShopManager::moneyUI)
      .state("selector", &ShopManager::selector);
  for (std::size_t i = 0; i < catalog.offers.size(); ++i)
    if (catalog.offers[i].kind == OfferKind::Shots || catalog.offers[i].kind == OfferKind::Gift)
      t.opCallInt(catalog.offers[i].op, [i](ShopManager& s, int32_t price) { s.sell(i, price); });
  const std::vector<std::size_t> skins = catalog.shopSkins();
  for (std::size_t i = 0; i < skins.size(); ++i)
    t.opCallInt(catalog.skins[skins[i]].buyOp, [i](ShopManager& s, int32_t price) { s.buySkin(i, price); });
}

}  // namespace mv
