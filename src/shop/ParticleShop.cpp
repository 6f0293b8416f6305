// ParticleShop.cpp
#include "shop/ParticleShop.h"

#include "inventory/Inventory.h"
#include "inventory/MoneyUI.h"
#include "inventory/ParticleInventory.h"
#include "inventory/PowerUpInventory.h"
#include "menu/Selector.h"

#include "shop/BuyButton.h"

namespace mv {

namespace {
/// Rows in the order of ParticleInventory::items(): the operation and its log line.
struct ParticleForSale {
  const char* op;
  const char* line;
};
constexpr ParticleForSale kParticles[] = {
    {"ColorParticleKaufen", "ColorParticle GEGÖNNT"},
    {"FrozenStarParticleKaufen", "Frozen Particle GEGÖNNT"},
    {"ColorCubeParticleKaufen", "Color Cube GEGÖNNT"},
    {"FrozenAmmoKaufen", "Frozen Ammo GEGÖNNT"},
};
}  // namespace

void ParticleShop::start() {
  myInventory.reset(componentOf<Inventory>("Inventory"));
  moneyUI.reset(componentOf<MoneyUI>("MoneyUI"));
  selector.reset(componentOf<Selector>("Selector"));
  particleInventory.reset(componentOf<ParticleInventory>("Inventory"));
}

void ParticleShop::buy(std::size_t row, int32_t itempreis) {
  MoneyUI* wallet = moneyUI.use();
  ParticleInventory* p = particleInventory.use();
  if (!wallet || !p || wallet->Monde < itempreis) return;
  const ParticleInventory::Item& item = ParticleInventory::items()[row];
  wallet->Monde = wallet->Monde - itempreis;
  p->*item.owned = true;
  p->selectItem(row);
  log(kParticles[row].line);
  playSound(world(), "purchase");
  disableBuyButton(*this, item.buyButton);
  p->SaveInventory();
}

void ParticleShop::describe(TypeBuilder<ParticleShop>& t) {
  t.state("myInventory", &ParticleShop::myInventory)
      .state("particleInventory", &ParticleShop::particleInventory)
      .state("moneyUI", &ParticleShop::moneyUI)
      .state("selector", &ParticleShop::selector);
  for (std::size_t i = 0; i < std::size(kParticles); ++i)
    t.opCallInt(kParticles[i].op, [i](ParticleShop& s, int32_t price) { s.buy(i, price); });
}

void PowerUpShop::start() {
  moneyUI.reset(componentOf<MoneyUI>("MoneyUI"));
  powerUpInventory.reset(componentOf<PowerUpInventory>("Inventory"));
}

void PowerUpShop::buy(int32_t PowerUpInventory::*count, int32_t itempreis, const char* line) {
  MoneyUI* wallet = moneyUI.use();
  PowerUpInventory* stock = powerUpInventory.use();
  if (!wallet || !stock || wallet->Monde < itempreis) return;
  wallet->Monde = wallet->Monde - itempreis;
  stock->*count = stock->*count + 1;
  log(line);
  playSound(world(), "purchase");
  stock->SaveInventory();
}

void PowerUpShop::SpeedPowerUpKaufen(int32_t itempreis) {
  buy(&PowerUpInventory::SpeedPowerUps, itempreis, "Speed PowerUp gekauft");
}

void PowerUpShop::AmmoPowerUp(int32_t itempreis) {
  buy(&PowerUpInventory::AmmoPowerUp, itempreis, "Ammo PowerUp gekauft");
}

void PowerUpShop::describe(TypeBuilder<PowerUpShop>& t) {
  t.state("moneyUI", &PowerUpShop::moneyUI)
      .state("powerUpInventory", &PowerUpShop::powerUpInventory)
      .op("SpeedPowerUpKaufen", &PowerUpShop::SpeedPowerUpKaufen)
      .op("AmmoPowerUp", &PowerUpShop::AmmoPowerUp);
}

}  // namespace mv
