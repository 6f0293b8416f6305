// Spind.cpp
#include "menu/Spind.h"

#include "inventory/Inventory.h"
#include "inventory/MoneyUI.h"
#include "menu/Selector.h"
#include "season/SeasonInventory.h"

namespace mv {

void Spind::start() {
  moneyUI.reset(componentOf<MoneyUI>("MoneyUI"));  // by name: each scene's wallet
  myInventory.reset(componentOf<Inventory>("Inventory"));  // by name: the persistent "Inventory" carries it
  mySeasonInventory.reset(componentOf<SeasonInventory>("Inventory"));  // by name: the persistent "Inventory" carries it
  selector.reset(componentOf<Selector>("Selector"));  // by name: the menu's Selector
}

void Spind::update() {
  if (!world().input().keyDown(Key::Space) || !ButtonPlace1) return;
  // Cleared before the template and the parent are checked, so the first press is the only one
  // that can place a copy.
  ButtonPlace1 = false;
  GameObject* parent = Button1Transform.use();
  if (Skin1Button && parent) {
    // Placed below its parent as the template stands below its own.
    const Vec3 at = parent->transform().position() + Skin1Button.ptr->root.position;
    world().instantiate(Skin1Button, at, parent->transform().rotation() + Skin1Button.ptr->root.rotation, parent);
  }
  log("Button gespawnt");
}

void Spind::describe(TypeBuilder<Spind>& t) {
  t.field("Skin1Button", &Spind::Skin1Button)
      .field("Skin2Button", &Spind::Skin2Button)
      .field("Skin3Button", &Spind::Skin3Button)
      .field("Button1Transform", &Spind::Button1Transform)
      .state("moneyUI", &Spind::moneyUI)
      .state("myInventory", &Spind::myInventory)
      .state("mySeasonInventory", &Spind::mySeasonInventory)
      .state("selector", &Spind::selector)
      .state("ButtonPlace1", &Spind::ButtonPlace1);
}

}  // namespace mv
