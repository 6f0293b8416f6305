// LevelManager.h — directs a run in every flight scene: counts the score, keeps and shows the
// stored highscore, places the worn skin and trail, and pays the timed income (100 points and
// 1 XP a second, 5 Monde every 20 s, every 10 s with the season reward that doubles it). Lives on
// the object "LevelManager". Its template fields are made from the catalogue: one per skin (its
// key) and one per trail (its flightField).
#pragma once

#include <vector>

#include "catalog/Catalog.h"
#include "catalog/Link.h"
#include "platform/Platform.h"
#include "platform/ui/NumberLabel.h"

namespace mv {

class Inventory;
class MoneyUI;
class ParticleInventory;
class SeasonInventory;

class LevelManager final : public Component {
 public:
  std::vector<Ref<GameObject>> StarParticleColors;  ///< made empty; nothing reads or fills it
  int32_t Score = 0;              ///< the run's score (never stored; only the highscore is)
  Ref<Text> ScoreAnzeige;         ///< the running score on the flight screen
  Ref<Text> ScoreAnzeigeRetry;    ///< the score on the game-over panel
  Ref<Text> CoinAnzeige;          ///< no code writes it
  Ref<Text> HighscoreAnzeige;     ///< the stored highscore
  TemplateRef defaultSkin;        ///< the planet when no skin is worn (or its template is missing)

  explicit LevelManager(const Catalog& catalog)
      : catalog_(&catalog), skins_(catalog.skins.size()), trails_(catalog.trails.size()) {}

  void start() override;
  void update() override;

  /// The run's score.
  int32_t GetScore() const { return Score; }

  static void describe(TypeBuilder<LevelManager>& t, const Catalog& catalog);

 private:
  Routine scoreCount();
  Routine coinCount();
  Routine XPCount();
  void showScore();
  /// Places one copy of the equipped skin and, fastened below it, the equipped trail.
  void loadout();
  void showHighscore(int32_t value);
  /// The first time in a run that the score passes a highscore that a run before it set: the
  /// front end cheers, and says so on the game-over panel.
  void cueRecord();

  const Catalog* catalog_;
  std::vector<TemplateRef> skins_;   // per skin of the catalogue
  std::vector<TemplateRef> trails_;  // per trail; the ammunition's stays empty
  Ref<MoneyUI> moneyUI;
  Ref<Inventory> myInventory;
  Ref<SeasonInventory> mySeasonInventory;
  Ref<ParticleInventory> particleInventory;
  Link<"ShopManager"> shopManager;  // looked up on start; no operation uses it
  NumberLabel scoreShown, retryShown, highscoreShown;
  int32_t startHighscore_ = 0;  // the highscore this run set out to beat
  bool recordCued_ = false;
  // the stored highscore as last read, and the store's edits then
  bool scoreMayBeRecord(const SaveStore& s);
  const SaveStore* highscoreIn_ = nullptr;
  uint64_t highscoreEdits_ = 0;
  int32_t highscoreSeen_ = 0;
};

}  // namespace mv
