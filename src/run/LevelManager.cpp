// LevelManager.cpp
//
// The income routines each wait once, act once and start a fresh instance of themselves, which
// counts its wait from the frame it runs in: the ticks come at least one wait apart.
#include "run/LevelManager.h"

#include "inventory/MoneyUI.h"
#include "inventory/SaveKeys.h"
#include "season/SeasonInventory.h"

namespace mv {

void LevelManager::start() {
  moneyUI.reset(componentOf<MoneyUI>("MoneyUI"));
  mySeasonInventory.reset(componentOf<SeasonInventory>("Inventory"));
  showHighscore(world().store().read(keys::Highscore, 0));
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
      .state("moneyUI", &LevelManager::moneyUI)
      .state("mySeasonInventory", &LevelManager::mySeasonInventory);
}

}  // namespace mv
