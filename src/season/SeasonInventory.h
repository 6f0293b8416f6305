// SeasonInventory.h — the record of the season items: the fourteen rewards of the season pass
// and its free track, and which of the two season trails is equipped. One flag per item, stored
// under a key with the flag's own name. The item list below is the single table that the
// fields, the accessors, loading and saving are all made from.
#pragma once

#include "platform/Platform.h"

namespace mv {

// X(flag, reward button that the season panel disables) — in the order loading, saving and the
// accessors use.
#define MV_SEASON_ITEMS(X)                          \
  X(WaterDessertSkin, "SeasonPassLvl1Button")       \
  X(Monde100SeasonPass, "SeasonPassLvl2Button")     \
  X(Monde50FreePass, "FreePassLvl2Button")          \
  X(XP1KSeasonPass, "SeasonPassLvl3Button")         \
  X(Particle1, "SeasonPassLvl4Button")              \
  X(XP500FreePass, "FreePassLvl4Button")            \
  X(DoubleMonde, "SeasonPassLvl5Button")            \
  X(Sonnen50BattlePass, "SeasonPassLvl6Button")     \
  X(Monde150SeasonPass, "SeasonPassLvl7Button")     \
  X(Monde75FreePass, "FreePassLvl7Button")          \
  X(Sonnen100BattlePass, "SeasonPassLvl8Button")    \
  X(Sonnen100FreePass, "FreePassLvl9Button")        \
  X(StarParticle, nullptr)                          \
  X(CartoonSkin, "SeasonPassLvl10Button")

class Inventory;
class ParticleInventory;
class Selector;

class SeasonInventory final : public Component {
 public:
  // Item flags (field order of the record: the skins, the trails, then the rewards).
  bool WaterDessertSkin = false;    ///< copy of the shared skin key, owned through Inventory
  bool CartoonSkin = false;         ///< copy of the shared skin key
  bool Particle1 = false;           ///< the season trail Particle1 is owned
  bool StarParticle = false;        ///< the blue star trail is owned
  bool Monde100SeasonPass = false;  ///< battle-pass level 2 collected
  bool Monde50FreePass = false;     ///< free-track level 2 collected
  bool DoubleMonde = false;         ///< income bonus: timed Monde twice as often in a run
  bool XP1KSeasonPass = false;      ///< battle-pass level 3 collected
  bool XP500FreePass = false;       ///< free-track level 4 collected
  bool Sonnen50BattlePass = false;  ///< battle-pass level 6 collected
  bool Monde150SeasonPass = false;  ///< battle-pass level 7 collected
  bool Monde75FreePass = false;     ///< free-track level 7 collected
  bool Sonnen100BattlePass = false; ///< battle-pass level 8 collected
  bool Sonnen100FreePass = false;   ///< free-track level 9 collected
  bool WaterDessertSkinSel = false; ///< declared only; the skin's selection lives in Inventory
  bool CartoonSkinSel = false;      ///< declared only
  bool Particle1Sel = false;        ///< Particle1 is the equipped trail
  bool StarParticleSel = false;     ///< the blue star trail is the equipped trail
  Ref<Text> CurrentItemAnzeige;

  void start() override;
  void update() override;

  /// Equips the season trail Particle1 (the operation's name is spelled so).
  void Paricle1Select();
  /// Equips the blue star trail.
  void StarParticleSelect();
  /// A newly started main menu's copy brought these links: take them over.
  void adoptSceneOf(SeasonInventory& arriving);

  /// Sets each flag whose key is present and holds exactly 1; never clears a flag.
  void LoadSeasonInventory();
  /// Writes 1 under the key of every set item flag, with its debug line; skips the others.
  void SaveSeasonInventory();

#define MV_SEASON_ACCESSORS(name, button) \
  void Activate##name() { name = true; }  \
  bool Get##name() const { return name; }
  MV_SEASON_ITEMS(MV_SEASON_ACCESSORS)
#undef MV_SEASON_ACCESSORS

  /// One row of the item table.
  struct Item {
    const char* key;            ///< the flag's name, also its store key
    bool SeasonInventory::*flag;
    const char* rewardButton;   ///< the season panel's button for it, or nullptr
  };
  static const std::vector<Item>& items();

  static void describe(TypeBuilder<SeasonInventory>& t);

 private:
  void selectTrail(bool owned, bool SeasonInventory::*own, bool SeasonInventory::*other, const char* hint,
                   const char* done, const char* key, const char* otherKey);

  Ref<Selector> selector;
  Ref<Inventory> myInventory;
  Ref<ParticleInventory> particleInventory;
};

}  // namespace mv
