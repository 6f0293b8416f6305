// LevelManager.cpp
//
// The income routines each wait once, act once and start a fresh instance of themselves, which
// counts its wait from the frame it runs in: the ticks come at least one wait apart.
#include "run/LevelManager.h"

#include <optional>

#include "inventory/Inventory.h"
#include "inventory/MoneyUI.h"
#include "inventory/ParticleInventory.h"
#include "inventory/SaveKeys.h"
#include "season/SeasonInventory.h"

namespace mv {

// Keeps a run's books: start() resolves the references, shows the stored highscore, places the
// planet and launches three self-renewing routines for score, Monde and XP. Those routines and
// other components, such as enemies and pick-ups, simply change Score; update() carries it to the
// labels and, when it beats the record, to the save store. The inventory reference has to be
// resolved before loadout() runs, because the worn skin and trail are read from it.
void LevelManager::loadout() {
  Inventory* inv = myInventory.use();
  std::optional<std::size_t> row = inv ? inv->equipment().flyingSkin() : std::nullopt;
  // skins_ runs parallel to the catalogue, so one row number indexes both. Without an inventory or
  // a worn skin there is no row, and the default skin is used.
  const TemplateRef* skin = row ? &skins_[*row] : &defaultSkin;
  if (!*skin) {
    log(std::string("LevelManager: the equipped skin has no template here (its copy would be ") +
        (row ? catalog_->skins[*row].copyName : "the default skin") + "); the default skin flies instead");
    skin = &defaultSkin;
    // Clearing the row also rules out the trail, which is placed further down only when a row is
    // set.
    row.reset();
  }
  if (!*skin) {
    log("LevelManager: no default skin template; the run has no planet");
    return;
  }
  world().instantiate(*skin, skin->ptr->root.position, 0.0f);
  if (!row) return;  // the default skin never wears a trail

  const catalog::Skin& worn = catalog_->skins[*row];
  const std::optional<std::size_t> trail = inv->equipment().flyingTrail(*row);
  if (!trail) return;
  GameObject* copy = world().instantiate(trails_[*trail], {0.0f, worn.trailHeight, 0.0f}, 0.0f);
  // The planet is found by its copy's name, so it must be placed before the trail. If the name is
  // not found, the trail copy stays in the scene without a parent.
  GameObject* planet = find(worn.copyName);
  if (copy && planet) {
    copy->setParent(planet);
  } else if (copy) {
    log(std::string("LevelManager: no object \"") + worn.copyName + "\" to fasten the trail to");
  }
}

void LevelManager::start() {
  shopManager.find(*this, "ShopManager");  // by name: kept as defined; serves nothing
  moneyUI.reset(componentOf<MoneyUI>("MoneyUI"));  // by name: each scene's wallet
  myInventory.reset(componentOf<Inventory>("Inventory"));  // by name: the persistent "Inventory" carries it
  mySeasonInventory.reset(componentOf<SeasonInventory>("Inventory"));  // by name: the persistent "Inventory" carries it
  particleInventory.reset(componentOf<ParticleInventory>("Inventory"));  // by name: on the persistent "Inventory"
  startHighscore_ = Profile::highscore(world().store());
  showHighscore(startHighscore_);
  loadout();
  showScore();
  startRoutine(scoreCount());
  startRoutine(coinCount());
  startRoutine(XPCount());
}

void LevelManager::update() {
  showScore();
  SaveStore& s = world().store();
  if (scoreMayBeRecord(s) && Profile::recordScore(s, Score)) {
    showHighscore(Profile::highscore(s));
    cueRecord();
  }
}

void LevelManager::cueRecord() {
  // A first run beats nothing: every score passes an empty highscore in its first second.
  if (recordCued_ || startHighscore_ <= 0 || Score <= startHighscore_) return;
  recordCued_ = true;
  const Text* shown = HighscoreAnzeige.get();
  const Text* retry = ScoreAnzeigeRetry.get();
  world().cue([&] { return Cue(CueKind::Record).about(shown ? &shown->gameObject() : nullptr).saying("Neuer Highscore!"); });
  world().cue([&] { return Cue(CueKind::Pin).about(retry ? &retry->gameObject() : nullptr).saying("Neuer Highscore!"); });
}

Routine LevelManager::scoreCount() {
  co_await WaitSeconds{1.0f};
  Score = Score + 100;
  startRoutine(scoreCount());
}

Routine LevelManager::coinCount() {
  // The doubling reward is read once per cycle, when the wait begins.
  SeasonInventory* season = mySeasonInventory.use();
  const bool doubled = season && season->doublesTimedMonde();
  co_await WaitSeconds{doubled ? 10.0f : 20.0f};
  if (MoneyUI* m = moneyUI.use()) m->addMonde(5);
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

void LevelManager::describe(TypeBuilder<LevelManager>& t, const Catalog& catalog) {
  t.field("StarParticleColors", &LevelManager::StarParticleColors)
      .field("Score", &LevelManager::Score)
      .field("ScoreAnzeige", &LevelManager::ScoreAnzeige)
      .field("ScoreAnzeigeRetry", &LevelManager::ScoreAnzeigeRetry)
      .field("CoinAnzeige", &LevelManager::CoinAnzeige)
      .field("HighscoreAnzeige", &LevelManager::HighscoreAnzeige)
      .field("defaultSkin", &LevelManager::defaultSkin);
  // Each lambda holds its own copy of i, so its field stays tied to that row after the loop.
  // skins_ was sized by the constructor's catalogue, so the one passed here must not have more
  // rows.
  for (std::size_t i = 0; i < catalog.skins.size(); ++i)
    t.fieldAt(catalog.skins[i].key, [i](LevelManager& m) -> TemplateRef& { return m.skins_[i]; });
  // A trail without a flightField gets no field, but its slot in trails_ remains, which keeps the
  // indices in step with the catalogue.
  for (std::size_t i = 0; i < catalog.trails.size(); ++i)
    if (catalog.trails[i].flightField)
      t.fieldAt(catalog.trails[i].flightField, [i](LevelManager& m) -> TemplateRef& { return m.trails_[i]; });
  t.state("moneyUI", &LevelManager::moneyUI)
      .state("myInventory", &LevelManager::myInventory)
      .state("mySeasonInventory", &LevelManager::mySeasonInventory)
      .state("particleInventory", &LevelManager::particleInventory)
      .state("shopManager", &LevelManager::shopManager);
}

// Asked every frame: the store is read again only when it changed since the last look.
bool LevelManager::scoreMayBeRecord(const SaveStore& s) {
  if (&s != highscoreIn_ || s.edits() != highscoreEdits_) {
    highscoreIn_ = &s;
    highscoreEdits_ = s.edits();
    highscoreSeen_ = Profile::highscore(s);
  }
  return Score > highscoreSeen_;
}

}  // namespace mv
