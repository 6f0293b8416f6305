// Selector.cpp
#include "menu/Selector.h"

#include "inventory/Inventory.h"
#include "inventory/ParticleInventory.h"

namespace mv {

void Selector::describe(TypeBuilder<Selector>& t) {
#define MV_SELECTOR_REFLECT(name) t.field(#name, &Selector::name);
  MV_SELECTOR_PANELS(MV_SELECTOR_REFLECT)
  MV_SELECTOR_BUTTONS(MV_SELECTOR_REFLECT)
#undef MV_SELECTOR_REFLECT
  t.field("SpindButton", &Selector::SpindButton)
      .field("AdsPanel", &Selector::AdsPanel)
      .field("ShopAktiv", &Selector::ShopAktiv)
      .field("SeasonPanelAktiv", &Selector::SeasonPanelAktiv)
      .field("SeasonMond100Aktiv", &Selector::SeasonMond100Aktiv)
      .field("Season1PassAktiv", &Selector::Season1PassAktiv)
      .state("myInventory", &Selector::myInventory)
      .state("particleInventory", &Selector::particleInventory);
}

}  // namespace mv
