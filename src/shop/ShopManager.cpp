// ShopManager.cpp
#include "shop/ShopManager.h"

#include "inventory/Inventory.h"
#include "inventory/MoneyUI.h"
#include "inventory/ParticleInventory.h"
#include "menu/Selector.h"

#include "shop/BuyButton.h"

namespace mv {

namespace {
/// One skin for sale: the operation, the skin (its ownership flag) and the button it disables.
struct SkinForSale {
  const char* op;
  const char* skin;
  const char* button;
};
constexpr SkinForSale kSkins[] = {
    {"Skin1Kaufen", "Skin1", "Skin1Kaufen"},
    {"Skin2Kaufen", "Skin2", "Skin2Kaufen"},
    {"Skin3Kaufen", "Skin3", "Skin3Kaufen"},
    {"DessertSkinKaufen", "DessertSkin", "DessertSkinKaufen"},
    {"WhiteShadowSkinKaufen", "WhiteShadowSkin", "WhiteShadowSkinKaufen"},
    {"AlgaSkinKaufen", "AlgaSkin", "AlgaSkinKaufen"},
    {"AcidSkinKaufen", "AcidSkin", "AcidSkinKaufen"},
    {"DirtSkinKaufen", "DirtSkin", "DirtSkinKaufen"},
    {"UtupiaSkinKaufen", "UtupiaSkin", "UtupiaSkinKaufen"},
    {"FrozenTropenSkinKaufen", "FrozenTropenSkin", "FrozenTropenSkinKaufen"},
    {"SuperEarthSkinKaufen", "SuperEarthSkin", "SuperEarthSkinKaufen"},
    {"LifenessLavaSkinKaufen", "LifelessLavaSkin", "LifelessLavaSkinKaufen"},
    {"FrozenEarthSkinKaufen", "FrozenEarthSkin", "FrozenEarthSkinKaufen"},
    {"PinkSkinKaufen", "PinkSkin", "PinkSkinKaufen"},
    {"OldDessertSkinKaufen", "OldDessertSkin", "OldDessertSkinKaufen"},
};
}  // namespace

void ShopManager::start() {
  myInventory.reset(componentOf<Inventory>("Inventory"));
  moneyUI.reset(componentOf<MoneyUI>("MoneyUI"));
  selector.reset(componentOf<Selector>("Selector"));
  particleInventory.reset(componentOf<ParticleInventory>("Inventory"));
}

void ShopManager::buySkin(std::size_t row, int32_t itempreis) {
  MoneyUI* wallet = moneyUI.use();
  Inventory* inv = myInventory.use();
  if (!wallet || !inv) return;
  const SkinForSale& sale = kSkins[row];
  const int32_t m = wallet->Monde;
  if (m < itempreis) {
    if (Text* t = inv->CurrentItemAnzeige.use())
      t->setText("Dir fehlen " + formatInt(static_cast<int32_t>(itempreis - m)) + " Monde");
    return;
  }
  wallet->Monde = m - itempreis;
  const std::size_t skin = Inventory::skinRow(sale.skin);
  inv->activateSkin(skin);
  inv->selectSkin(skin);
  log("SKIN GEGÖNNT");
  playSound(world(), "purchase");
  disableBuyButton(*this, sale.button);
  inv->SaveInventory();
}

void ShopManager::Munition1Kaufen(int32_t itempreis) {
  MoneyUI* wallet = moneyUI.use();
  Inventory* inv = myInventory.use();
  if (!wallet || !inv || wallet->Monde < itempreis) return;
  log("Du hast genug Monde");
  wallet->Monde = wallet->Monde - itempreis;
  inv->ChangeMunition(25);
  playSound(world(), "purchase");
  inv->SaveInventory();
}

void ShopManager::FreeMonde(int32_t) {
  if (MoneyUI* wallet = moneyUI.use()) wallet->Monde = wallet->Monde + 5;
}

void ShopManager::describe(TypeBuilder<ShopManager>& t) {
  t.state("myInventory", &ShopManager::myInventory)
      .state("particleInventory", &ShopManager::particleInventory)
      .state("moneyUI", &ShopManager::moneyUI)
      .state("selector", &ShopManager::selector)
      .op("Munition1Kaufen", &ShopManager::Munition1Kaufen)
      .op("FreeMonde", &ShopManager::FreeMonde);
  for (std::size_t i = 0; i < std::size(kSkins); ++i)
    t.opCallInt(kSkins[i].op, [i](ShopManager& s, int32_t price) { s.buySkin(i, price); });
}

}  // namespace mv
