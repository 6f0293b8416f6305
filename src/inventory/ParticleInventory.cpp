// ParticleInventory.cpp
#include "inventory/ParticleInventory.h"

#include "catalog/ProfileViews.h"
#include "inventory/Inventory.h"

namespace mv {

using catalog::Source;

// items_ gets one entry for every trail, season rows included, so that one row number fits both
// items_ and catalog_->trails.
ParticleInventory::ParticleInventory(const Catalog& catalog)
    : SharesEquipment(catalog), catalog_(&catalog), items_(catalog.trails.begin(), catalog.trails.end()) {}

void ParticleInventory::start() {
  selector.find(*this, "Selector");  // by name: the menu's Selector
  mySeasonInventory.find(*this, "Inventory");  // by name: the persistent "Inventory" carries it
  myInventory.reset(componentOf<Inventory>("Inventory"));  // by name: the persistent "Inventory" carries it
  if (Text* t = CurrentItemAnzeige.use()) t->setText("Particle Auswählen!");
  Profile& p = profileOf(world());
  // Views join the profile before LoadInventory reads the store into them. Season rows are skipped
  // because their ownership is a flag of the season record.
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (catalog_->trails[i].source == Source::Shop) items_[i].owned.join(p);
  equipment().join(p);
  LoadInventory();
}

// Called from Inventory::adoptSceneOf when a later scene brings a second copy. The cast relies on
// that caller having looked the component up by this one's own type. Ownership stays as it is.
void ParticleInventory::adoptSceneOf(Component& arriving) {
  selector.find(*this, "Selector");  // by name: the arriving menu's Selector, as the start finds it
  CurrentItemAnzeige = static_cast<ParticleInventory&>(arriving).CurrentItemAnzeige;
}

void ParticleInventory::LoadInventory() {
  const SaveStore& s = world().store();
  const auto& trails = catalog_->trails;
  for (std::size_t i = 0; i < trails.size(); ++i)
    if (trails[i].source == Source::Shop) items_[i].owned.load(s);
  equipment().loadTrails(s, Source::Shop);
}

void ParticleInventory::SaveInventory() {
  SaveStore& s = world().store();
  const auto& trails = catalog_->trails;
  // The source test comes first, so season rows, which have no saveLine, are neither saved nor
  // logged.
  for (std::size_t i = 0; i < trails.size(); ++i)
    if (trails[i].source == Source::Shop && items_[i].owned.save(s)) log(trails[i].saveLine);
}

void ParticleInventory::selectItem(std::size_t row) {
  const catalog::Trail& item = catalog_->trails[row];
  // An item that is not owned is ignored without a message, whereas Inventory::selectSkin shows
  // its notOwnedText.
  if (!owned(row)) return;
  log(item.selectLog);
  equipment().wearTrail(row, world().store());
  if (Text* t = CurrentItemAnzeige.use()) t->setText(item.selectedText);
}

void ParticleInventory::describe(TypeBuilder<ParticleInventory>& t, const Catalog& catalog) {
  const auto& trails = catalog.trails;
  // Holds catalogue row numbers, not positions among the shop items: gameTrails() gives 0, 2, 3
  // and 5. The lambdas below copy the number, since this vector ends with the call.
  std::vector<std::size_t> shop;
  for (std::size_t i = 0; i < trails.size(); ++i)
    if (trails[i].source == Source::Shop) shop.push_back(i);
  for (std::size_t i : shop) {
    t.fieldAt(trails[i].key, [i](ParticleInventory& p) -> bool& { return p.owned(i); });
    t.fieldAt(trails[i].selectionKey, [i](ParticleInventory& p) -> bool& { return p.equipment().trail(i); });
  }
  // Unlike in Inventory::describe, the field name is not tested for null, so every shop row has to
  // supply buyButtonField.
  for (std::size_t i : shop)
    t.fieldAt(trails[i].buyButtonField, [i](ParticleInventory& p) -> Ref<Button>& { return p.items_[i].buyButton; });
  t.field("CurrentItemAnzeige", &ParticleInventory::CurrentItemAnzeige)
      .state("selector", &ParticleInventory::selector)
      .state("myInventory", &ParticleInventory::myInventory)
      .state("mySeasonInventory", &ParticleInventory::mySeasonInventory)
      .op("LoadInventory", &ParticleInventory::LoadInventory)
      .op("SaveInventory", &ParticleInventory::SaveInventory);
  // ActivateFrozenAmmo, for example, sets the flag of row 5; it neither wears the item nor saves.
  for (std::size_t i : shop)
    t.opCall(std::string("Activate") + trails[i].key, [i](ParticleInventory& p) { p.owned(i) = true; });
  for (std::size_t i : shop) t.opCall(trails[i].selectOp, [i](ParticleInventory& p) { p.selectItem(i); });
}

}  // namespace mv
