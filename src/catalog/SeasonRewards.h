// SeasonRewards.h — the season pass's rewards, ten on the battle pass and four on the free track:
// one row each. The season shop's payouts, the season record (one flag per reward, stored under
// its own name), the season panel's buttons and what it says are made from it.
#pragma once

#include <cstdint>  // Required for: int32_t, uint8_t
#include <vector>   // Required for: std::vector

namespace mv::catalog {

/// What a reward gives.
enum class Grant : uint8_t {
  Monde,   ///< `amount` Monde
  Sonnen,  ///< `amount` Sonnen
  XP,      ///< `amount` experience points
  Record,  ///< only its record flag, which something else reads (a trail owned, doubled income)
  Skin,    ///< the season skin `item`, owned and worn
  Trail,   ///< the season trail `item`, owned and worn
};

struct SeasonReward {
  const char* op;      ///< SeasonShop's operation; its button passes `level` as the argument
  int32_t level;       ///< the player level it needs, and the level its debug lines name
  bool needsPass;      ///< only with the season pass
  Grant grant;
  int32_t amount = 0;
  const char* item = nullptr;  ///< Skin, Trail: the key of what it gives
  const char* record;          ///< its flag in the season record: SeasonInventory's field and save key
  const char* button;          ///< its button on the season panel (object name, and the Selector's field)
  bool recordLocksButton = true;   ///< while the season panel shows, a set record locks the button
  bool collectedLine = true;       ///< "Level N belohnung eingesammelt" when collected
  bool savesSeason = true;         ///< collecting saves the season record too
  bool doublesTimedMonde = false;  ///< once recorded, a run pays its timed Monde twice as often
  const char* gift;                ///< what the season panel says it gives
};

/// The game's rewards, in the order of the season record (loading, saving, the Activate operations).
inline std::vector<SeasonReward> gameSeasonRewards() {
  return {
      {.op = "BattlePassBelohnungLvl1", .level = 1, .needsPass = true, .grant = Grant::Skin, .item = "WaterDessertSkin",
       .record = "WaterDessertSkin", .button = "SeasonPassLvl1Button", .savesSeason = false,
       .gift = "Wasser-Wüste-Skin"},
      {.op = "BattlePassBelohnungLvl2", .level = 2, .needsPass = true, .grant = Grant::Monde, .amount = 100,
       .record = "Monde100SeasonPass", .button = "SeasonPassLvl2Button", .gift = "+100 Monde"},
      {.op = "FreePassBelohnungLvl2", .level = 2, .needsPass = false, .grant = Grant::Monde, .amount = 50,
       .record = "Monde50FreePass", .button = "FreePassLvl2Button", .gift = "+50 Monde"},
      {.op = "BattlePassBelohnungLvl3", .level = 3, .needsPass = true, .grant = Grant::XP, .amount = 1000,
       .record = "XP1KSeasonPass", .button = "SeasonPassLvl3Button", .gift = "+1000 XP"},
      {.op = "BattlePassBelohnungLvl4", .level = 4, .needsPass = true, .grant = Grant::Record, .record = "Particle1",
       .button = "SeasonPassLvl4Button", .gift = "Season-Schweif"},
      {.op = "FreePassBelohnungLvl4", .level = 4, .needsPass = true, .grant = Grant::XP, .amount = 500,
       .record = "XP500FreePass", .button = "FreePassLvl4Button", .gift = "+500 XP"},
      {.op = "BattlePassBelohnungLvl5", .level = 5, .needsPass = true, .grant = Grant::Record, .record = "DoubleMonde",
       .button = "SeasonPassLvl5Button", .doublesTimedMonde = true, .gift = "Doppelte Monde"},
      {.op = "BattlePassBelohnungLvl6", .level = 6, .needsPass = true, .grant = Grant::Sonnen, .amount = 50,
       .record = "Sonnen50BattlePass", .button = "SeasonPassLvl6Button", .gift = "+50 Sonnen"},
      {.op = "BattlePassBelohnungLvl7", .level = 7, .needsPass = true, .grant = Grant::Monde, .amount = 150,
       .record = "Monde150SeasonPass", .button = "SeasonPassLvl7Button", .gift = "+150 Monde"},
      {.op = "FreePassBelohnungLvl7", .level = 7, .needsPass = false, .grant = Grant::Monde, .amount = 75,
       .record = "Monde75FreePass", .button = "FreePassLvl7Button", .gift = "+75 Monde"},
      {.op = "BattlePassBelohnungLvl8", .level = 8, .needsPass = true, .grant = Grant::Sonnen, .amount = 100,
       .record = "Sonnen100BattlePass", .button = "SeasonPassLvl8Button", .gift = "+100 Sonnen"},
      {.op = "FreePassBelohnungLvl9", .level = 9, .needsPass = false, .grant = Grant::Sonnen, .amount = 100,
       .record = "Sonnen100FreePass", .button = "FreePassLvl9Button", .gift = "+100 Sonnen"},
      {.op = "BattlePassBelohnungLvl9", .level = 9, .needsPass = true, .grant = Grant::Trail, .item = "StarParticle",
       .record = "StarParticle", .button = "SeasonPassLvl9Button", .recordLocksButton = false,
       .gift = "Sternen-Schweif"},
      {.op = "BattlePassBelohnungLvl10", .level = 10, .needsPass = true, .grant = Grant::Skin, .item = "CartoonSkin",
       .record = "CartoonSkin", .button = "SeasonPassLvl10Button", .collectedLine = false, .gift = "Cartoon-Skin"},
  };
}

}  // namespace mv::catalog
