// ParticleShop.cpp
#include "shop/ParticleShop.h"

#include "inventory/Inventory.h"
#include "inventory/MoneyUI.h"
#include "inventory/ParticleInventory.h"
#include "inventory/PowerUpInventory.h"
#include "shop/BuyButton.h"

namespace mv {

void ParticleShop::start() {
  // the shop's collaborators as the game has always named them
  myInventory.reset(componentOf<Inventory>("Inventory"));  // by name: the persistent "Inventory" carries it
  moneyUI.reset(componentOf<MoneyUI>("MoneyUI"));  // by name: each scene's wallet
  selector.find(*this, "Selector");  // by name: the menu's Selector
  particleInventory.reset(componentOf<ParticleInventory>("Inventory"));  // by name: on the persistent "Inventory"
}

void ParticleShop::buy(std::size_t row, int32_t itempreis) {
  MoneyUI* wallet = moneyUI.use();
  ParticleInventory* p = particleInventory.use();
  const catalog::Trail& item = catalog_->trails[row];
  if (!wallet || !p || pay(*this, item.buyOp, itempreis) != Paid::Yes) return;
  p->owned(row) = true;
  p->selectItem(row);
  log(item.buyLine);
  playSound(world(), "purchase");
  cuePurchase(*this, wallet, itempreis);
  disableBuyButton(*this, item.buyButton);
  p->SaveInventory();
}

void ParticleShop::describe(TypeBuilder<ParticleShop>& t, const Catalog& catalog) {
  t.state("myInventory", &ParticleShop::myInventory)
      .state("particleInventory", &ParticleShop::particleInventory)
      .state("moneyUI", &ParticleShop::moneyUI)
      .state("selector", &ParticleShop::selector);
  for (std::size_t i = 0; i < catalog.trails.size(); ++i)
    if (catalog.trails[i].buyOp)
      t.opCallInt(catalog.trails[i].buyOp, [i](ParticleShop& s, int32_t price) { s.buy(i, price); }).argAtLeast(0);
}

void PowerUpShop::start() {
  // the shop's collaborators as the game has always named them
  moneyUI.reset(componentOf<MoneyUI>("MoneyUI"));  // by name: each scene's wallet
  powerUpInventory.reset(componentOf<PowerUpInventory>("Inventory"));  // by name: the persistent "Inventory" carries it
}

void PowerUpShop::buy(std::size_t row, int32_t itempreis) {
  MoneyUI* wallet = moneyUI.use();
  PowerUpInventory* stock = powerUpInventory.use();
  const catalog::PowerUp& item = catalog_->powerUps[row];
  if (!wallet || !stock || pay(*this, item.buyOp, itempreis) != Paid::Yes) return;
  stock->add(row, 1);
  log(item.buyLine);
  playSound(world(), "purchase");
  cuePurchase(*this, wallet, itempreis);
  stock->SaveInventory();
}

void PowerUpShop::describe(TypeBuilder<PowerUpShop>& t, const Catalog& catalog) {
  t.state("moneyUI", &PowerUpShop::moneyUI).state("powerUpInventory", &PowerUpShop::powerUpInventory);
  for (std::size_t i = 0; i < catalog.powerUps.size(); ++i)
    t.opCallInt(catalog.powerUps[i].buyOp, [i](PowerUpShop& s, int32_t price) { s.buy(i, price); }).argAtLeast(0);
}

}  // namespace mv
