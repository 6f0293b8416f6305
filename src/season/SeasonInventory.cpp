// SeasonInventory.cpp
#include "season/SeasonInventory.h"

#include "inventory/Flags.h"

namespace mv {

const std::vector<SeasonInventory::Item>& SeasonInventory::items() {
#define MV_SEASON_ROW(name, button) Item{#name, &SeasonInventory::name, button},
  static const std::vector<Item> table = {MV_SEASON_ITEMS(MV_SEASON_ROW)};
#undef MV_SEASON_ROW
  return table;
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
      .op("LoadSeasonInventory", &SeasonInventory::LoadSeasonInventory)
      .op("SaveSeasonInventory", &SeasonInventory::SaveSeasonInventory);
#define MV_SEASON_OP(name, button) t.op("Activate" #name, &SeasonInventory::Activate##name);
  MV_SEASON_ITEMS(MV_SEASON_OP)
#undef MV_SEASON_OP
}

}  // namespace mv
