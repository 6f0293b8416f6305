// LevelManager.cpp
//
// The income routines each wait once, act once and start a fresh instance of themselves, which
// counts its wait from the frame it runs in: the ticks come at least one wait apart.
#include "run/LevelManager.h"

#include <array>

#include "inventory/Inventory.h"
#include "inventory/MoneyUI.h"
#include "inventory/ParticleInventory.h"
#include "inventory/SaveKeys.h"
#include "season/SeasonInventory.h"
#include "shop/ShopManager.h"

namespace mv {

namespace {

/// One row of the loadout: the skin's selection flag, its template, the copy the trail is
/// fastened to, which trail order it uses and how far below it the trail sits.
struct LoadoutRow {
  bool Inventory::*selected;
  TemplateRef LevelManager::*skin;
  const char* copyName;
  bool orderA;
  float trailHeight;
};

const LoadoutRow kLoadout[] = {
    {&Inventory::Skin1Sel, &LevelManager::Skin1, "Skin1(Clone)", true, -1.0f},
    {&Inventory::Skin2Sel, &LevelManager::Skin2, "Skin2(Clone)", false, -1.0f},
    {&Inventory::Skin3Sel, &LevelManager::Skin3, "Skin3(Clone)", false, -1.0f},
    {&Inventory::DessertSkinSel, &LevelManager::DessertSkin, "Skin4(Clone)", false, -1.0f},
    {&Inventory::WhiteShadowSkinSel, &LevelManager::WhiteShadowSkin, "Skin5(Clone)", false, -1.0f},
    {&Inventory::AlgaSkinSel, &LevelManager::AlgaSkin, "Skin6(Clone)", false, -1.0f},
    {&Inventory::AcidSkinSel, &LevelManager::AcidSkin, "Skin7(Clone)", false, -2.0f},
    {&Inventory::DirtSkinSel, &LevelManager::DirtSkin, "Skin8(Clone)", false, -2.0f},
    {&Inventory::UtupiaSkinSel, &LevelManager::UtupiaSkin, "Skin9(Clone)", false, -2.0f},
    {&Inventory::FrozenTropenSkinSel, &LevelManager::FrozenTropenSkin, "FrozenTropenSkin(Clone)", false, -2.5f},
    {&Inventory::SuperEarthSkinSel, &LevelManager::SuperEarthSkin, "SuperEarthSkin(Clone)", false, -2.5f},
    {&Inventory::LifelessLavaSkinSel, &LevelManager::LifelessLavaSkin, "LifenessLavaSkin(Clone)", false, -2.5f},
    {&Inventory::CartoonSkinSel, &LevelManager::CartoonSkin, "CartoonSkin(Clone)", false, -2.5f},
    {&Inventory::WaterDessertSkinSel, &LevelManager::WaterDessertSkin, "WaterDessertSkin(Clone)", false, -2.0f},
    {&Inventory::FrozenEarthSkinSel, &LevelManager::FrozenEarthSkin, "FrozenEarthSkin(Clone)", false, -2.0f},
    {&Inventory::PinkSkinSel, &LevelManager::PinkSkin, "PinkSkin(Clone)", false, -2.0f},
    {&Inventory::OldDessertSkinSel, &LevelManager::OldDessertSkin, "OldDessertSkin(Clone)", false, -2.0f},
};

}  // namespace

void LevelManager::loadout() {
  Inventory* inv = myInventory.use();
  const LoadoutRow* row = nullptr;
  if (inv)
    for (const LoadoutRow& r : kLoadout)
      if (inv->*r.selected) {
        row = &r;
        break;
      }
  const TemplateRef* skin = row ? &(this->*row->skin) : &defaultSkin;
  if (!*skin) {
    log(std::string("LevelManager: the equipped skin has no template here (its copy would be ") +
        (row ? row->copyName : "the default skin") + "); the default skin flies instead");
    skin = &defaultSkin;
    row = nullptr;
  }
  if (!*skin) {
    log("LevelManager: no default skin template; the run has no planet");
    return;
  }
  world().instantiate(*skin, skin->ptr->root.position, 0.0f);
  if (!row) return;  // the default skin never wears a trail

  ParticleInventory* p = particleInventory.get();
  SeasonInventory* s = mySeasonInventory.get();
  const bool colour = p && p->ColorParticleSel, particle1 = s && s->Particle1Sel;
  // Order A (the first skin) tries Particle1 before the colour trail; order B the other way round.
  std::array<std::pair<bool, TemplateRef LevelManager::*>, 5> order = {{
      {particle1, &LevelManager::Particle}, {colour, &LevelManager::ColorParticle},
      {p && p->FrozenStarParticleSel, &LevelManager::FrozenStarParticle},
      {p && p->ColorCubeParticleSel, &LevelManager::ColorCubeParticle},
      {s && s->StarParticleSel, &LevelManager::StarParticle}}};
  if (!row->orderA) std::swap(order[0], order[1]);
  for (auto [set, trail] : order) {
    if (!set) continue;
    GameObject* copy = world().instantiate(this->*trail, {0.0f, row->trailHeight, 0.0f}, 0.0f);
    GameObject* planet = find(row->copyName);
    if (copy && planet) {
      copy->setParent(planet);
    } else if (copy) {
      log(std::string("LevelManager: no object \"") + row->copyName + "\" to fasten the trail to");
    }
    return;
  }
}

void LevelManager::start() {
  shopManager.reset(componentOf<ShopManager>("ShopManager"));
  moneyUI.reset(componentOf<MoneyUI>("MoneyUI"));
  myInventory.reset(componentOf<Inventory>("Inventory"));
  mySeasonInventory.reset(componentOf<SeasonInventory>("Inventory"));
  particleInventory.reset(componentOf<ParticleInventory>("Inventory"));
  showHighscore(world().store().read(keys::Highscore, 0));
  loadout();
  showScore();
  startRoutine(scoreCount());
  startRoutine(coinCount());
  startRoutine(XPCount());
}

void LevelManager::update() {
  showScore();
  SaveStore& s = world().store();
  if (Score > s.read(keys::Highscore, 0)) {
    s.write(keys::Highscore, Score);
    showHighscore(s.read(keys::Highscore, 0));
  }
}

Routine LevelManager::scoreCount() {
  co_await WaitSeconds{1.0f};
  Score = Score + 100;
  startRoutine(scoreCount());
}

Routine LevelManager::coinCount() {
  // DoubleMonde is read once per cycle, when the wait begins.
  SeasonInventory* season = mySeasonInventory.use();
  const bool doubled = season && season->DoubleMonde;
  co_await WaitSeconds{doubled ? 10.0f : 20.0f};
  if (MoneyUI* m = moneyUI.use()) m->Monde = m->Monde + 5;
  startRoutine(coinCount());
}

Routine LevelManager::XPCount() {
  co_await WaitSeconds{1.0f};
  if (MoneyUI* m = moneyUI.use()) m->UpdateXP(1);
  startRoutine(XPCount());
}

void LevelManager::showScore() {
  scoreShown.show(ScoreAnzeige.use(), " ", Score);
  retryShown.show(ScoreAnzeigeRetry.use(), "Dein Score: ", Score);
}

void LevelManager::showHighscore(int32_t value) {
  highscoreShown.show(HighscoreAnzeige.use(), "Highscore: ", value);
}

void LevelManager::describe(TypeBuilder<LevelManager>& t) {
  t.field("StarParticleColors", &LevelManager::StarParticleColors)
      .field("Score", &LevelManager::Score)
      .field("ScoreAnzeige", &LevelManager::ScoreAnzeige)
      .field("ScoreAnzeigeRetry", &LevelManager::ScoreAnzeigeRetry)
      .field("CoinAnzeige", &LevelManager::CoinAnzeige)
      .field("HighscoreAnzeige", &LevelManager::HighscoreAnzeige)
      .field("defaultSkin", &LevelManager::defaultSkin)
      .field("Skin1", &LevelManager::Skin1)
      .field("Skin2", &LevelManager::Skin2)
      .field("Skin3", &LevelManager::Skin3)
      .field("DessertSkin", &LevelManager::DessertSkin)
      .field("WhiteShadowSkin", &LevelManager::WhiteShadowSkin)
      .field("AlgaSkin", &LevelManager::AlgaSkin)
      .field("AcidSkin", &LevelManager::AcidSkin)
      .field("DirtSkin", &LevelManager::DirtSkin)
      .field("UtupiaSkin", &LevelManager::UtupiaSkin)
      .field("WaterDessertSkin", &LevelManager::WaterDessertSkin)
      .field("CartoonSkin", &LevelManager::CartoonSkin)
      .field("FrozenTropenSkin", &LevelManager::FrozenTropenSkin)
      .field("PinkSkin", &LevelManager::PinkSkin)
      .field("OldDessertSkin", &LevelManager::OldDessertSkin)
      .field("FrozenEarthSkin", &LevelManager::FrozenEarthSkin)
      .field("SuperEarthSkin", &LevelManager::SuperEarthSkin)
      .field("LifelessLavaSkin", &LevelManager::LifelessLavaSkin)
      .field("Particle", &LevelManager::Particle)
      .field("ColorParticle", &LevelManager::ColorParticle)
      .field("StarParticle", &LevelManager::StarParticle)
      .field("FrozenStarParticle", &LevelManager::FrozenStarParticle)
      .field("ColorCubeParticle", &LevelManager::ColorCubeParticle)
      .state("moneyUI", &LevelManager::moneyUI)
      .state("myInventory", &LevelManager::myInventory)
      .state("mySeasonInventory", &LevelManager::mySeasonInventory)
      .state("particleInventory", &LevelManager::particleInventory)
      .state("shopManager", &LevelManager::shopManager);
}

}  // namespace mv
