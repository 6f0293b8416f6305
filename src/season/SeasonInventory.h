// SeasonInventory.h — the season record: one flag per reward of the season pass and its free
// track, stored under the reward's record key (the seasonRewards table); a view of the
// profile's collected rewards (catalog/Profile.h) from its start on. The season trails are
// owned through their records; which of them is worn is the Equipment's, shared with the skin
// and trail inventories on the same object. On the persistent "Inventory".
//
// Its fields and operations are made from the tables: a field and ActivateNAME per record, the
// selection field and select operation of each season trail, and the selection fields of the
// season skins, which it only declares (a skin's selection is the skin inventory's).
#pragma once

#include <memory>  // Required for: std::unique_ptr
#include <vector>  // Required for: std::vector

#include "catalog/Catalog.h"
#include "catalog/Equipment.h"
#include "catalog/Link.h"
#include "catalog/ProfileViews.h"
#include "catalog/Records.h"
#include "platform/Platform.h"

namespace mv {

class SeasonInventory final : public Component, public SharesEquipment, public ItemRecord {
 public:
  explicit SeasonInventory(const Catalog& catalog);

  Ref<Text> CurrentItemAnzeige;

  void awake() override { shareEquipmentOn(gameObject()); }
  void start() override;

  const Catalog& catalog() const { return *catalog_; }
  /// The record of reward `row` of the seasonRewards table (the field of its record key).
  bool& record(std::size_t row) { return records_[row].ref(); }
  bool record(std::size_t row) const { return records_[row].value(); }
  /// Whether season trail `trailRow` of the trails table is owned: its record.
  bool& trailOwned(std::size_t trailRow) { return record(trailRecord_[trailRow]); }
  bool trailOwned(std::size_t trailRow) const { return record(trailRecord_[trailRow]); }
  /// Wears season trail `trailRow` (its select operation); says its hint when it is not owned.
  void selectTrail(std::size_t trailRow);
  /// Whether a recorded reward makes a run pay its timed Monde twice as often.
  bool doublesTimedMonde() const;

  /// Sets each flag whose key is present and holds exactly 1; never clears a flag.
  void LoadSeasonInventory();
  /// Writes 1 under the key of every set record, with its debug line; skips the others.
  void SaveSeasonInventory();

  void loadRecord() override { LoadSeasonInventory(); }
  /// A newly started main menu's copy brought these links: take them over.
  void adoptSceneOf(Component& arriving) override;

  static void describe(TypeBuilder<SeasonInventory>& t, const Catalog& catalog);

 private:
  const Catalog* catalog_;
  std::vector<FlagView> records_;           // one per reward, the profile's from the start on
  std::unique_ptr<bool[]> skinSelections_;  // one per reward; only the skin rewards' are fields
  std::vector<std::size_t> trailRecord_;    // per trail: the reward whose record owns it (season trails)
  Link<"Selector"> selector;                    // the menu's, for the runner; never read here
  Link<"Inventory"> myInventory;                // the skin inventory, loaded with the record
  Link<"ParticleInventory"> particleInventory;  // for the runner
};

}  // namespace mv
