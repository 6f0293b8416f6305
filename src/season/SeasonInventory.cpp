// SeasonInventory.cpp
#include "season/SeasonInventory.h"

#include "inventory/Flags.h"
#include "inventory/Inventory.h"
#include "inventory/ParticleInventory.h"
#include "menu/Selector.h"

namespace mv {

const std::vector<SeasonInventory::Item>& SeasonInventory::items() {
#define MV_SEASON_ROW(name, button) Item{#name, &SeasonInventory::name, button},
  static const std::vector<Item> table = {MV_SEASON_ITEMS(MV_SEASON_ROW)};
#undef MV_SEASON_ROW
  return table;
}

void SeasonInventory::start() {
  selector.reset(componentOf<Selector>("Selector"));
  myInventory.reset(componentOf<Inventory>("Inventory"));
  particleInventory.reset(componentOf<ParticleInventory>("Inventory"));
  if (Text* t = CurrentItemAnzeige.use()) t->setText("Wähle ein Item aus!");
  if (Inventory* inv = myInventory.use()) inv->LoadInventory();
}

void SeasonInventory::adoptSceneOf(SeasonInventory& arriving) {
  selector.reset(componentOf<Selector>("Selector"));
  CurrentItemAnzeige = arriving.CurrentItemAnzeige;
}

void SeasonInventory::update() {
  Selector* sel = selector.get();  // none in the flight scenes
  if (!sel || !sel->SeasonPanelAktiv) return;
  for (const Item& item : items()) {
    if (!item.rewardButton || !(this->*item.flag)) continue;
    Ref<Button>* field = sel->buttonField(item.rewardButton);
    if (Button* b = field ? field->get() : nullptr) b->interactable = false;
  }
}

void SeasonInventory::selectTrail(bool owned, bool SeasonInventory::*own, bool SeasonInventory::*other,
                                  const char* hint, const char* done, const char* key, const char* otherKey) {
  if (!owned) {
    if (Text* t = CurrentItemAnzeige.use()) t->setText(hint);
    return;
  }
  this->*own = true;
  this->*other = false;
  if (ParticleInventory* p = particleInventory.use())
    p->ColorParticleSel = p->FrozenStarParticleSel = p->ColorCubeParticleSel = false;
  log("Particle ausgewählt");
  if (Text* t = CurrentItemAnzeige.use()) t->setText(done);
  SaveStore& s = world().store();
  s.write(key, 1);
  for (const char* k : {otherKey, "ColorCubeParticleSel", "ColorParticleSel", "FrozenStarParticleSel"}) s.remove(k);
}

void SeasonInventory::Paricle1Select() {
  selectTrail(Particle1, &SeasonInventory::Particle1Sel, &SeasonInventory::StarParticleSel,
              "Kaufe dir den Season Pass und oder erreiche Level 4! Vergiss nicht deine Belohnungen einzusammeln.",
              "Particle Ausgewählt", "Particle1Sel", "StarParticleSel");
}

void SeasonInventory::StarParticleSelect() {
  selectTrail(StarParticle, &SeasonInventory::StarParticleSel, &SeasonInventory::Particle1Sel,
              "Kaufe dir den Season Pass und oder erreiche Level 9! Vergiss nicht deine Belohnungen einzusammeln.",
              "Blaue Stern Particle Ausgewählt", "StarParticleSel", "Particle1Sel");
}

void SeasonInventory::LoadSeasonInventory() {
  const SaveStore& s = world().store();
  for (const Item& item : items()) loadFlag(s, item.key, this->*item.flag);
  loadFlag(s, "Particle1Sel", Particle1Sel);
  loadFlag(s, "StarParticleSel", StarParticleSel);
}

void SeasonInventory::SaveSeasonInventory() {
  SaveStore& s = world().store();
  for (const Item& item : items()) saveFlag(s, item.key, this->*item.flag, *this, std::string(item.key) + " gespeicchert ");
}

void SeasonInventory::describe(TypeBuilder<SeasonInventory>& t) {
  t.field("WaterDessertSkin", &SeasonInventory::WaterDessertSkin)
      .field("CartoonSkin", &SeasonInventory::CartoonSkin)
      .field("Particle1", &SeasonInventory::Particle1)
      .field("StarParticle", &SeasonInventory::StarParticle)
      .field("Monde100SeasonPass", &SeasonInventory::Monde100SeasonPass)
      .field("Monde50FreePass", &SeasonInventory::Monde50FreePass)
      .field("DoubleMonde", &SeasonInventory::DoubleMonde)
      .field("XP1KSeasonPass", &SeasonInventory::XP1KSeasonPass)
      .field("XP500FreePass", &SeasonInventory::XP500FreePass)
      .field("Sonnen50BattlePass", &SeasonInventory::Sonnen50BattlePass)
      .field("Monde150SeasonPass", &SeasonInventory::Monde150SeasonPass)
      .field("Monde75FreePass", &SeasonInventory::Monde75FreePass)
      .field("Sonnen100BattlePass", &SeasonInventory::Sonnen100BattlePass)
      .field("Sonnen100FreePass", &SeasonInventory::Sonnen100FreePass)
      .field("WaterDessertSkinSel", &SeasonInventory::WaterDessertSkinSel)
      .field("CartoonSkinSel", &SeasonInventory::CartoonSkinSel)
      .field("Particle1Sel", &SeasonInventory::Particle1Sel)
      .field("StarParticleSel", &SeasonInventory::StarParticleSel)
      .field("CurrentItemAnzeige", &SeasonInventory::CurrentItemAnzeige)
      .state("selector", &SeasonInventory::selector)
      .state("myInventory", &SeasonInventory::myInventory)
      .state("particleInventory", &SeasonInventory::particleInventory)
      .op("Paricle1Select", &SeasonInventory::Paricle1Select)
      .op("StarParticleSelect", &SeasonInventory::StarParticleSelect)
      .op("LoadSeasonInventory", &SeasonInventory::LoadSeasonInventory)
      .op("SaveSeasonInventory", &SeasonInventory::SaveSeasonInventory);
#define MV_SEASON_OP(name, button) t.op("Activate" #name, &SeasonInventory::Activate##name);
  MV_SEASON_ITEMS(MV_SEASON_OP)
#undef MV_SEASON_OP
}

}  // namespace mv
