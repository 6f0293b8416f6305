// Inventory.h — the persistent skin inventory: which skins of the catalogue are owned, the bought
// shots (Munition) and the old season pass, each a view of the profile's (catalog/Profile.h); what is worn is its Equipment's, shared with the
// other inventories on the same object. One live instance, on the object "Inventory" that
// survives scene changes; a copy a later scene brings destroys itself.
//
// Its fields and operations per skin are made from the skins table: NAME (owned), NAME's
// selection key (worn), the buy button field, the select operation and ActivateNAME.
#pragma once

#include <string_view>  // Required for: std::string_view
#include <vector>       // Required for: std::vector

#include "catalog/Catalog.h"
#include "catalog/Equipment.h"
#include "catalog/Link.h"
#include "catalog/ProfileViews.h"
#include "catalog/Records.h"
#include "inventory/SaveKeys.h"
#include "platform/Platform.h"

namespace mv {

class Inventory final : public Component, public SharesEquipment, public ItemRecord {
 public:
  explicit Inventory(const Catalog& catalog);

  Ref<Text> CurrentItemAnzeige;   ///< messages of the shop skins and of the skin shop
  Ref<Text> CurrentItemAnzeige2;  ///< messages of the season skins
  Ref<GameObject> Inventar;       ///< destroyed together with a second instance
  bool DeleteSaveStore = false;   ///< clear the whole store on start

  void awake() override;
  void start() override;
  void update() override;

  const Catalog& catalog() const { return *catalog_; }
  /// Whether skin `row` of the catalogue is owned (the field of its key).
  bool& owned(std::size_t row) { return skins_[row].owned.ref(); }
  bool owned(std::size_t row) const { return skins_[row].owned.value(); }
  /// Whether the old season pass is owned (the field Season1Pass).
  bool& season1Pass() { return pass_.ref(); }
  bool season1Pass() const { return pass_.value(); }
  /// The buy button of shop skin `row` as the open shop last found it (its buyButtonField).
  Ref<Button>& buyButton(std::size_t row) { return skins_[row].buyButton; }

  /// Adds `number` to Munition, the bought shots (the profile's once started), without bound.
  void ChangeMunition(int32_t number) { munition_.add(number); }
  int32_t GetMunition() const { return munition_.value(); }
  void setMunition(int32_t v) { munition_.set(v); }
  void ActivateSeason1Pass() { season1Pass() = true; }
  bool GetSeasson1Pass() const { return season1Pass(); }

  /// Marks skin `row` owned (its Activate operation).
  void activateSkin(std::size_t row);
  /// Wears skin `row` if it is owned, and says so on its line (its select operation).
  void selectSkin(std::size_t row);

  /// Sets each ownership and selection flag whose key is present and holds exactly 1.
  void LoadInventory();
  /// Writes 1 under the key of every owned skin and the pass, with its debug line.
  void SaveInventory();

  void loadRecord() override { LoadInventory(); }
  /// A main menu started while this instance lives on: take over its selector and labels, and
  /// hand the other records on this object theirs.
  void adoptSceneOf(Component& arriving) override;

  /// The live instance of this world, or nullptr.
  static Inventory* live(World& w);

  static void describe(TypeBuilder<Inventory>& t, const Catalog& catalog);

 private:
  struct SkinState {
    explicit SkinState(const catalog::Skin& row) : owned(Shelf::Owned, row.key) {}
    FlagView owned;
    Ref<Button> buyButton;
  };
  const Catalog* catalog_;
  std::vector<SkinState> skins_;
  CountView munition_{keys::Munition};
  FlagView pass_{Shelf::Owned, keys::Season1Pass};
  Link<"Selector"> selector;                     // the menu's, for the runner; never read here
  Link<"SeasonInventory"> mySeasonInventory;     // the season record, loaded with the skins
  Link<"ParticleInventory"> particleInventory;   // for the runner
};

}  // namespace mv
