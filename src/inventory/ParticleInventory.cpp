// ParticleInventory.cpp
#include "inventory/ParticleInventory.h"

#include "inventory/Flags.h"
#include "inventory/Inventory.h"
#include "menu/Selector.h"
#include "season/SeasonInventory.h"

namespace mv {

const std::vector<ParticleInventory::Item>& ParticleInventory::items() {
  using P = ParticleInventory;
  static const std::vector<Item> table = {
      {"ColorParticle", &P::ColorParticle, &P::ColorParticleSel, "ColorParticleSelect", "Color Particle Ausgewählt",
       "Color Particle", "ColorParticle gespeicchert", "ColorParticleKaufen", &P::ColorParticleButton, true, "Farbschweif"},
      {"FrozenStarParticle", &P::FrozenStarParticle, &P::FrozenStarParticleSel, "FrozenStarParticleSelect",
       "Frozen Star", "Frostiger Stern ", "FrozenStarParticle gespeicchert", "FrozenStarParticleKaufen",
       &P::FrozenStarParticleButton, true, "Frostiger Stern"},
      {"ColorCubeParticle", &P::ColorCubeParticle, &P::ColorCubeParticleSel, "ColorCubeParticleSelect",
       "Color Cube Particle Ausgewählt", "Color Cube Particle ausgewählt!", "ColorCubeParticle gespeicchert",
       "ColorCubeParticleKaufen", &P::ColorCubeParticleButton, true, "Farbwürfel"},
      {"FrozenAmmo", &P::FrozenAmmo, &P::FrozenAmmoSel, "FrozenAmmoSelect", "Frozen Ammo Ausgewählt",
       "Frozen Ammo ausgewählt!", "FrozenAmmo gespeicchert", "FrozenAmmoKaufen", &P::FrozenAmmoButton, false, "Frost-Munition"},
  };
  return table;
}

void ParticleInventory::start() {
  selector.reset(componentOf<Selector>("Selector"));
  mySeasonInventory.reset(componentOf<SeasonInventory>("Inventory"));
  myInventory.reset(componentOf<Inventory>("Inventory"));
  if (Text* t = CurrentItemAnzeige.use()) t->setText("Particle Auswählen!");
  LoadInventory();
}

void ParticleInventory::adoptSceneOf(ParticleInventory& arriving) {
  selector.reset(componentOf<Selector>("Selector"));
  CurrentItemAnzeige = arriving.CurrentItemAnzeige;
}

void ParticleInventory::update() {
  Selector* sel = selector.get();  // none in the flight scenes
  if (!sel || !sel->ShopAktiv) return;
  for (const Item& item : items()) {
    GameObject* o = find(item.buyButton);
    (this->*item.buttonField).reset(o ? o->getComponent<Button>() : nullptr);
  }
  for (const Item& item : items()) {
    if (!(this->*item.owned)) continue;
    if (Button* b = (this->*item.buttonField).get()) {
      b->interactable = false;
    } else {
      world().log().warnOnce(std::string("ParticleInventory.button.") + item.name,
                             std::string("ParticleInventory: no buy button \"") + item.buyButton +
                                 "\" while the shop is open");
    }
  }
}

void ParticleInventory::LoadInventory() {
  const SaveStore& s = world().store();
  for (const Item& item : items()) loadFlag(s, item.name, this->*item.owned);
  for (const Item& item : items()) loadFlag(s, std::string(item.name) + "Sel", this->*item.selected);
}

void ParticleInventory::SaveInventory() {
  SaveStore& s = world().store();
  for (const Item& item : items()) saveFlag(s, item.name, this->*item.owned, *this, item.saveLine);
}

void ParticleInventory::select(std::size_t row) {
  const Item& item = items()[row];
  if (!(this->*item.owned)) return;
  log(item.selectLog);
  this->*item.selected = true;
  SeasonInventory* season = mySeasonInventory.use();
  if (item.trail) {
    for (const Item& other : items())
      if (other.trail && &other != &item) this->*other.selected = false;
    if (season) {
      season->Particle1Sel = false;
      season->StarParticleSel = false;
    }
  }
  if (Text* t = CurrentItemAnzeige.use()) t->setText(item.selectedText);
  SaveStore& s = world().store();
  s.write(std::string(item.name) + "Sel", 1);
  if (item.trail) {
    for (const Item& other : items())
      if (other.trail && &other != &item) s.remove(std::string(other.name) + "Sel");
    s.remove("StarParticleSel");
    s.remove("Particle1Sel");
  }
}

void ParticleInventory::describe(TypeBuilder<ParticleInventory>& t) {
  t.field("ColorParticle", &ParticleInventory::ColorParticle)
      .field("ColorParticleSel", &ParticleInventory::ColorParticleSel)
      .field("FrozenStarParticle", &ParticleInventory::FrozenStarParticle)
      .field("ColorCubeParticle", &ParticleInventory::ColorCubeParticle)
      .field("FrozenStarParticleSel", &ParticleInventory::FrozenStarParticleSel)
      .field("ColorCubeParticleSel", &ParticleInventory::ColorCubeParticleSel)
      .field("FrozenAmmo", &ParticleInventory::FrozenAmmo)
      .field("FrozenAmmoSel", &ParticleInventory::FrozenAmmoSel)
      .field("ColorParticleButton", &ParticleInventory::ColorParticleButton)
      .field("FrozenStarParticleButton", &ParticleInventory::FrozenStarParticleButton)
      .field("ColorCubeParticleButton", &ParticleInventory::ColorCubeParticleButton)
      .field("FrozenAmmoButton", &ParticleInventory::FrozenAmmoButton)
      .field("CurrentItemAnzeige", &ParticleInventory::CurrentItemAnzeige)
      .state("selector", &ParticleInventory::selector)
      .state("myInventory", &ParticleInventory::myInventory)
      .state("mySeasonInventory", &ParticleInventory::mySeasonInventory)
      .op("LoadInventory", &ParticleInventory::LoadInventory)
      .op("SaveInventory", &ParticleInventory::SaveInventory)
      .op("ActivateColorParticle", &ParticleInventory::ActivateColorParticle)
      .op("ActivateFrozenStarParticle", &ParticleInventory::ActivateFrozenStarParticle)
      .op("ActivateColorCubeParticle", &ParticleInventory::ActivateColorCubeParticle)
      .op("ActivateFrozenAmmo", &ParticleInventory::ActivateFrozenAmmo);
  for (std::size_t i = 0; i < items().size(); ++i)
    t.opCall(items()[i].selectOp, [i](ParticleInventory& p) { p.select(i); });
}

}  // namespace mv
