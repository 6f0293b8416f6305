// ParticleInventory.h — the shop's trails and the frozen ammunition: which are owned (views of
// the profile's flags, catalog/Profile.h, from its start on). What is worn
// is its Equipment's (shared with the skin inventory and the season record on the same object):
// a trail worn here takes the one trail slot from a season trail too. On the persistent
// "Inventory".
//
// Its fields and operations per item are made from the shop rows of the trails table: NAME
// (owned), NAME's selection key (worn), the buy button field, the select operation and
// ActivateNAME.
#pragma once

#include <vector>  // Required for: std::vector

#include "catalog/Catalog.h"
#include "catalog/Equipment.h"
#include "catalog/Link.h"
#include "catalog/ProfileViews.h"
#include "catalog/Records.h"
#include "platform/Platform.h"

namespace mv {

class Inventory;

class ParticleInventory final : public Component, public SharesEquipment, public ItemRecord {
 public:
  explicit ParticleInventory(const Catalog& catalog);

  Ref<Text> CurrentItemAnzeige;  ///< the particle message label

  void awake() override { shareEquipmentOn(gameObject()); }
  void start() override;

  const Catalog& catalog() const { return *catalog_; }
  /// Whether shop item `row` of the trails table is owned (the field of its key).
  bool& owned(std::size_t row) { return items_[row].owned.ref(); }
  bool owned(std::size_t row) const { return items_[row].owned.value(); }
  /// Its buy button as the open shop last found it (its buyButtonField).
  Ref<Button>& buyButton(std::size_t row) { return items_[row].buyButton; }

  /// Sets each flag whose key is present and holds exactly 1.
  void LoadInventory();
  /// Writes 1 under the key of every owned item, with its debug line.
  void SaveInventory();
  /// Wears item `row` if it is owned (its select operation); says nothing when it is not.
  void selectItem(std::size_t row);

  void loadRecord() override { LoadInventory(); }
  /// Takes over the menu links of a copy that a newly started main menu brought.
  void adoptSceneOf(Component& arriving) override;

  static void describe(TypeBuilder<ParticleInventory>& t, const Catalog& catalog);

 private:
  struct ItemState {
    explicit ItemState(const catalog::Trail& row) : owned(Shelf::Owned, row.key) {}
    FlagView owned;
    Ref<Button> buyButton;
  };

  const Catalog* catalog_;
  std::vector<ItemState> items_;  // one per row of the trails table; the season's stay unused
  Link<"Selector"> selector;      // the menu's, for the runner; never read here
  Ref<Inventory> myInventory;
  Link<"SeasonInventory"> mySeasonInventory;
};

}  // namespace mv
