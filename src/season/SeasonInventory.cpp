// SeasonInventory.cpp
#include "season/SeasonInventory.h"

#include "catalog/ProfileViews.h"

namespace mv {

using catalog::Grant;
using catalog::Source;

// Keeps one flag per row of the seasonRewards table and answers for the season trails through the
// same flags. The constructor makes the flags and maps each season trail to its reward's row, the
// start joins them to the profile, and loading and saving go between them and the store. The row
// index ties it together: records_ and skinSelections_ run parallel to seasonRewards, so describe
// can bind fields and operations by index.
SeasonInventory::SeasonInventory(const Catalog& catalog)
    : SharesEquipment(catalog),
      catalog_(&catalog),
      skinSelections_(new bool[catalog.seasonRewards.size()]()),
      trailRecord_(catalog.trails.size(), 0) {
  for (const catalog::SeasonReward& r : catalog.seasonRewards) records_.emplace_back(Shelf::Record, r.record);
  // Trails of another source keep 0, which is a real reward row too, so trailOwned must be asked
  // only about season trails.
  for (std::size_t i = 0; i < catalog.trails.size(); ++i)
    if (catalog.trails[i].source == Source::Season) trailRecord_[i] = catalog.record(catalog.trails[i].key).value_or(0);
}

void SeasonInventory::start() {
  selector.find(*this, "Selector");  // by name: the menu's Selector
  myInventory.find(*this, "Inventory");  // by name: the persistent "Inventory" carries it
  particleInventory.find(*this, "Inventory");  // by name: the persistent "Inventory" carries it
  if (Text* t = CurrentItemAnzeige.use()) t->setText("Wähle ein Item aus!");
  Profile& p = profileOf(world());
  for (FlagView& r : records_) r.join(p);
  equipment().join(p);
  // The skin inventory is reached through the ItemRecord interface alone; a link that is empty or
  // holds something else gives null and is skipped.
  if (auto* skins = dynamic_cast<ItemRecord*>(myInventory.use())) skins->loadRecord();
}

// The cast is unchecked, so `arriving` must be a SeasonInventory. Only its label is taken over;
// the records and the links to the inventories stay as they are.
void SeasonInventory::adoptSceneOf(Component& arriving) {
  selector.find(*this, "Selector");  // by name: the arriving menu's Selector, as the start finds it
  CurrentItemAnzeige = static_cast<SeasonInventory&>(arriving).CurrentItemAnzeige;
}

void SeasonInventory::selectTrail(std::size_t trailRow) {
  const catalog::Trail& trail = catalog_->trails[trailRow];
  // A trail that is not owned changes the label and nothing else: what is worn stays worn.
  if (!trailOwned(trailRow)) {
    if (Text* t = CurrentItemAnzeige.use()) t->setText(trail.notOwnedText);
    return;
  }
  log(trail.selectLog);
  equipment().wearTrail(trailRow, world().store());
  if (Text* t = CurrentItemAnzeige.use()) t->setText(trail.selectedText);
}

bool SeasonInventory::doublesTimedMonde() const {
  const auto& rewards = catalog_->seasonRewards;
  // One recorded reward of this kind is enough, and a second one does not add to it.
  for (std::size_t i = 0; i < rewards.size(); ++i)
    if (rewards[i].doublesTimedMonde && record(i)) return true;
  return false;
}

void SeasonInventory::LoadSeasonInventory() {
  const SaveStore& s = world().store();
  for (FlagView& r : records_) r.load(s);
  equipment().loadTrails(s, Source::Season);
}

void SeasonInventory::SaveSeasonInventory() {
  SaveStore& s = world().store();
  const auto& rewards = catalog_->seasonRewards;
  for (std::size_t i = 0; i < rewards.size(); ++i)
    if (records_[i].save(s)) log(std::string(rewards[i].record) + " gespeicchert ");
}

void SeasonInventory::describe(TypeBuilder<SeasonInventory>& t, const Catalog& catalog) {
  const auto& rewards = catalog.seasonRewards;
  const auto& trails = catalog.trails;
  // The row is captured by value because the accessor is used after this loop has ended.
  for (std::size_t i = 0; i < rewards.size(); ++i)
    t.fieldAt(rewards[i].record, [i](SeasonInventory& s) -> bool& { return s.record(i); });
  // The slot follows the reward's row and only the key comes from the skin: a reward in row 3 that
  // gives skin 7 is bound to skinSelections_[3] under the selectionKey of skin 7.
  for (std::size_t i = 0; i < rewards.size(); ++i)
    if (rewards[i].grant == Grant::Skin)
      if (std::optional<std::size_t> skin = catalog.skin(rewards[i].item))
        t.fieldAt(catalog.skins[*skin].selectionKey, [i](SeasonInventory& s) -> bool& { return s.skinSelections_[i]; });
  for (std::size_t i = 0; i < trails.size(); ++i)
    if (trails[i].source == Source::Season)
      t.fieldAt(trails[i].selectionKey, [i](SeasonInventory& s) -> bool& { return s.equipment().trail(i); });
  t.field("CurrentItemAnzeige", &SeasonInventory::CurrentItemAnzeige)
      .state("selector", &SeasonInventory::selector)
      .state("myInventory", &SeasonInventory::myInventory)
      .state("particleInventory", &SeasonInventory::particleInventory);
  for (std::size_t i = 0; i < trails.size(); ++i)
    if (trails[i].source == Source::Season) t.opCall(trails[i].selectOp, [i](SeasonInventory& s) { s.selectTrail(i); });
  t.op("LoadSeasonInventory", &SeasonInventory::LoadSeasonInventory)
      .op("SaveSeasonInventory", &SeasonInventory::SaveSeasonInventory);
  for (std::size_t i = 0; i < rewards.size(); ++i)
    t.opCall(std::string("Activate") + rewards[i].record, [i](SeasonInventory& s) { s.record(i) = true; });
}

}  // namespace mv
