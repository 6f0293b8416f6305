// Equipment.h — what the player wears: a skin, a trail, and whether the frozen ammunition is
// loaded. The one place that knows the rule "one skin, one trail": wearing one takes every other
// of its slot off, in memory and in the save store. The flags are the profile's (Shelf::Worn)
// once the equipment has joined it, on its inventories' start; before, they are what the scene
// set. The inventories' selection fields
// (Inventory.Skin1Sel, ParticleInventory.ColorParticleSel, SeasonInventory.Particle1Sel, …) are
// views of it; the shops, the menu and the run ask it. It stands below the inventories so that
// the skin and trail inventories and the season record, which do not see each other, share it.
#pragma once

#include <cstddef>   // Required for: std::size_t
#include <memory>    // Required for: std::unique_ptr, std::shared_ptr
#include <optional>  // Required for: std::optional
#include <vector>    // Required for: std::vector

#include "catalog/Catalog.h"
#include "catalog/ProfileViews.h"
#include "platform/Platform.h"

namespace mv {

class Equipment {
 public:
  explicit Equipment(const Catalog& catalog) : catalog_(&catalog) {
    for (const catalog::Skin& s : catalog.skins) skins_.emplace_back(Shelf::Worn, s.selectionKey);
    for (const catalog::Trail& t : catalog.trails) trails_.emplace_back(Shelf::Worn, t.selectionKey);
  }

  const Catalog& catalog() const { return *catalog_; }

  /// The selection flag of skin `row` (Inventory's field of the skin's selectionKey).
  bool& skin(std::size_t row) { return skins_[row].ref(); }
  bool skin(std::size_t row) const { return skins_[row].value(); }
  /// The selection flag of trail `row` (its inventory's field of the trail's selectionKey).
  bool& trail(std::size_t row) { return trails_[row].ref(); }
  bool trail(std::size_t row) const { return trails_[row].value(); }

  /// From now on what is worn is the player's (the first of its inventories to start joins it),
  /// starting from what the scene set.
  void join(Profile& p) {
    if (joined_) return;
    joined_ = true;
    for (FlagView& f : skins_) f.join(p);
    for (FlagView& f : trails_) f.join(p);
  }
  bool joined() const { return joined_; }

  /// Wears skin `row`: its flag set and its key written as 1, every other skin's flag cleared
  /// and key removed.
  void wearSkin(std::size_t row, SaveStore& store) {
    const auto& skins = catalog_->skins;
    for (std::size_t i = 0; i < skins.size(); ++i) skin(i) = i == row;
    skins_[row].saveSetOrNot(store);
    for (std::size_t i = 0; i < skins.size(); ++i)
      if (i != row) skins_[i].saveSetOrNot(store);
  }
  /// Wears trail `row`. A trail takes the one trail slot: every other trail's flag is cleared and
  /// key removed. The ammunition is loaded beside whatever trail is worn.
  void wearTrail(std::size_t row, SaveStore& store) {
    const auto& trails = catalog_->trails;
    const bool slot = trails[row].kind == catalog::TrailKind::Trail;
    trail(row) = true;
    if (slot)
      for (std::size_t i = 0; i < trails.size(); ++i)
        if (i != row && sharesSlot(i)) trail(i) = false;
    trails_[row].saveSetOrNot(store);
    if (slot)
      for (std::size_t i = 0; i < trails.size(); ++i)
        if (i != row && sharesSlot(i)) trails_[i].saveSetOrNot(store);
  }

  /// Sets the flag of each skin whose selection key holds exactly 1 (never clears one).
  void loadSkins(const SaveStore& store) {
    for (FlagView& f : skins_) f.load(store);
  }
  /// The same for the trails that come from `source` (each inventory loads its own).
  void loadTrails(const SaveStore& store, catalog::Source source) {
    const auto& trails = catalog_->trails;
    for (std::size_t i = 0; i < trails.size(); ++i)
      if (trails[i].source == source) trails_[i].load(store);
  }

  /// The skin the loadout flies: of the selected skins (a save edited by hand may select
  /// several) the one of lowest flight rank; none: the default planet.
  std::optional<std::size_t> flyingSkin() const {
    const auto& skins = catalog_->skins;
    std::optional<std::size_t> best;
    for (std::size_t i = 0; i < skins.size(); ++i)
      if (skin(i) && (!best || skins[i].flightRank < skins[*best].flightRank)) best = i;
    return best;
  }
  /// The trail skin `skinRow` wears: its firstTrail if that is selected, else the first selected
  /// trail of the table.
  std::optional<std::size_t> flyingTrail(std::size_t skinRow) const {
    if (const char* first = catalog_->skins[skinRow].firstTrail)
      if (std::optional<std::size_t> t = catalog_->trail(first); t && trail(*t)) return t;
    for (std::size_t i = 0; i < catalog_->trails.size(); ++i)
      if (trail(i) && sharesSlot(i)) return i;
    return std::nullopt;
  }
  /// Whether the run's standard shots fly as the frozen ammunition.
  bool ammoLoaded() const {
    for (std::size_t i = 0; i < catalog_->trails.size(); ++i)
      if (trail(i) && !sharesSlot(i)) return true;
    return false;
  }

  /// Takes over every flag `other` has set (what a scene set on a component before it joined).
  void absorb(const Equipment& other) {
    for (std::size_t i = 0; i < catalog_->skins.size(); ++i) skin(i) = skin(i) || other.skin(i);
    for (std::size_t i = 0; i < catalog_->trails.size(); ++i) trail(i) = trail(i) || other.trail(i);
  }

 private:
  bool sharesSlot(std::size_t trail) const { return catalog_->trails[trail].kind == catalog::TrailKind::Trail; }

  const Catalog* catalog_;
  std::vector<FlagView> skins_, trails_;
  bool joined_ = false;
};

/// A component of the inventory object that keeps a part of what is worn: the skin inventory,
/// the trail inventory, the season record. Those on one object share one Equipment: each joins
/// the first one's when it wakes, bringing along what its scene set on it. Alone, each keeps its
/// own.
class SharesEquipment {
 public:
  Equipment& equipment() const { return *equipment_; }

 protected:
  explicit SharesEquipment(const Catalog& catalog) : equipment_(std::make_shared<Equipment>(catalog)) {}
  virtual ~SharesEquipment() = default;

  /// Joins the equipment of the first such component on `object` (nothing when that is this one).
  void shareEquipmentOn(const GameObject& object) {
    for (const auto& c : object.components()) {
      auto* first = dynamic_cast<SharesEquipment*>(c.get());
      if (!first) continue;
      if (first != this) {
        first->equipment_->absorb(*equipment_);
        equipment_ = first->equipment_;
      }
      return;
    }
  }

 private:
  std::shared_ptr<Equipment> equipment_;
};

}  // namespace mv
