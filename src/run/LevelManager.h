// LevelManager.h — directs a run in every flight scene: counts the score, keeps and shows the
// stored highscore, and pays the timed income (100 points and 1 XP a second, 5 Monde every
// 20 s, every 10 s with the season item DoubleMonde). Lives on the object "LevelManager".
#pragma once

#include <vector>

#include "platform/Platform.h"
#include "platform/ui/NumberLabel.h"

namespace mv {

class Inventory;
class MoneyUI;
class ParticleInventory;
class SeasonInventory;
class ShopManager;

class LevelManager final : public Component {
 public:
  std::vector<Ref<GameObject>> StarParticleColors;  ///< made empty; nothing reads or fills it
  int32_t Score = 0;              ///< the run's score (never stored; only the highscore is)
  Ref<Text> ScoreAnzeige;         ///< the running score on the flight screen
  Ref<Text> ScoreAnzeigeRetry;    ///< the score on the game-over panel
  Ref<Text> CoinAnzeige;          ///< no code writes it
  Ref<Text> HighscoreAnzeige;     ///< the stored highscore
  // The loadout's templates: the planet skins and the trails.
  TemplateRef defaultSkin, Skin1, Skin2, Skin3, DessertSkin, WhiteShadowSkin, AlgaSkin, AcidSkin, DirtSkin,
      UtupiaSkin, WaterDessertSkin, CartoonSkin, FrozenTropenSkin, PinkSkin, OldDessertSkin, FrozenEarthSkin,
      SuperEarthSkin, LifelessLavaSkin;
  TemplateRef Particle, ColorParticle, StarParticle, FrozenStarParticle, ColorCubeParticle;

  void start() override;
  void update() override;

  /// The run's score.
  int32_t GetScore() const { return Score; }

  static void describe(TypeBuilder<LevelManager>& t);

 private:
  Routine scoreCount();
  Routine coinCount();
  Routine XPCount();
  void showScore();
  /// Places one copy of the equipped skin and, fastened below it, the equipped trail.
  void loadout();
  void showHighscore(int32_t value);

  Ref<MoneyUI> moneyUI;
  Ref<Inventory> myInventory;
  Ref<SeasonInventory> mySeasonInventory;
  Ref<ParticleInventory> particleInventory;
  Ref<ShopManager> shopManager;  // looked up on start; no operation uses it
  NumberLabel scoreShown, retryShown, highscoreShown;
};

}  // namespace mv
