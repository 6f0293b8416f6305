// SeasonShop.cpp
#include "shop/SeasonShop.h"

#include "inventory/Inventory.h"
#include "inventory/MoneyUI.h"
#include "season/SeasonInventory.h"
#include "shop/BuyButton.h"
#include "shop/RewardButtons.h"

namespace mv {

using catalog::Grant;

// Sells the season pass and pays out the rows of the seasonRewards table. The start finds the
// inventories, the wallet and the menu's Selector and loads both inventories. A reward passes the
// checks for the pass and the level, is granted by its kind, is recorded, has its button locked
// and is then saved; collected reads the same state back.
bool SeasonShop::collected(std::size_t row) const {
  const catalog::SeasonReward& r = catalog_->seasonRewards[row];
  const Inventory* inv = myInventory.get();
  const SeasonInventory* season = mySeasonInventory.get();
  if (!inv || !season) return false;
  // The reward operation writes no season record for a skin, so owning the skin is the answer. A
  // trail needs no such case, as trailOwned is the flag of a reward record.
  if (r.grant == Grant::Skin) return inv->owned(*catalog_->skin(r.item));
  return season->record(row);
}

void SeasonShop::start() {
  // the shop's collaborators as the game has always named them
  myInventory.reset(componentOf<Inventory>("Inventory"));  // by name: the persistent "Inventory" carries it
  mySeasonInventory.reset(componentOf<SeasonInventory>("Inventory"));  // by name: the persistent "Inventory" carries it
  moneyUI.reset(componentOf<MoneyUI>("MoneyUI"));  // by name: each scene's wallet
  selector.find(*this, "Selector");  // by name: the menu's Selector
  if (Inventory* inv = myInventory.use()) inv->LoadInventory();
  // Loading over the persistent inventory takes nothing away, since this load sets flags and never
  // clears one.
  if (SeasonInventory* s = mySeasonInventory.use()) s->LoadSeasonInventory();
}

void SeasonShop::buyPass(std::size_t row, int32_t itempreis) {
  MoneyUI* wallet = moneyUI.use();
  Inventory* inv = myInventory.use();
  // The payment comes last in the test, so no Monde are spent when the wallet or the inventory is
  // missing.
  if (!wallet || !inv || pay(*this, catalog_->offers[row].op, itempreis) != Paid::Yes) return;
  inv->ActivateSeason1Pass();
  playSound(world(), "purchase");
  cuePurchase(*this, wallet, itempreis);
  disableBuyButton(*this, catalog_->offers[row].button);
  inv->SaveInventory();
}

void SeasonShop::reward(std::size_t row) {
  const catalog::SeasonReward& r = catalog_->seasonRewards[row];
  Inventory* inv = myInventory.use();
  SeasonInventory* season = mySeasonInventory.use();
  MoneyUI* wallet = moneyUI.use();
  if (!inv || !season || !wallet) return;
  // Rows of the free track pass here without the season pass.
  if (r.needsPass && !inv->season1Pass()) return;
  const std::string level = std::to_string(r.level);
  // Reaching the level is enough: a row of level 5 is refused at level 4 and paid at level 5.
  if (wallet->level() < r.level) {
    log("Level" + level + " nicht erreicht");
    return;
  }
  switch (r.grant) {
    case Grant::Monde: wallet->addMonde(r.amount); break;
    case Grant::Sonnen: wallet->addSonnen(r.amount); break;
    case Grant::XP: wallet->UpdateXP(r.amount); break;
    case Grant::Record: break;
    case Grant::Skin: {
      // The item of a Skin row must name a skin of the catalogue, as the result is dereferenced
      // unchecked; the same holds for the Trail rows below.
      const std::size_t skin = *catalog_->skin(r.item);
      inv->activateSkin(skin);
      inv->selectSkin(skin);
      break;
    }
    case Grant::Trail: {
      const std::size_t trail = *catalog_->trail(r.item);
      // Ownership is set first because selectTrail refuses a trail that is not owned and would
      // only show its hint.
      season->trailOwned(trail) = true;
      season->selectTrail(trail);
      break;
    }
  }
  // what a skin or a trail gives is recorded as that item's own
  if (r.grant != Grant::Skin && r.grant != Grant::Trail) season->record(row) = true;
  if (r.collectedLine) log("Level " + level + " belohnung eingesammelt");
  // The reward stands even when no button can be locked: the Selector may be missing, may not know
  // the name, or may hold an empty field.
  if (auto* panel = dynamic_cast<RewardButtons*>(selector.use()))
    if (Ref<Button>* field = panel->rewardButton(r.button))
      if (Button* b = field->use()) b->interactable = false;
  inv->SaveInventory();
  if (r.savesSeason) season->SaveSeasonInventory();
}

void SeasonShop::describe(TypeBuilder<SeasonShop>& t, const Catalog& catalog) {
  t.state("myInventory", &SeasonShop::myInventory)
      .state("mySeasonInventory", &SeasonShop::mySeasonInventory)
      .state("moneyUI", &SeasonShop::moneyUI)
      .state("selector", &SeasonShop::selector);
  // The row handed to buyPass is the index among all offers, not among the passes: a pass at
  // offers[2] is bought as row 2.
  for (std::size_t i = 0; i < catalog.offers.size(); ++i)
    if (catalog.offers[i].kind == catalog::OfferKind::Pass)
      t.opCallInt(catalog.offers[i].op, [i](SeasonShop& s, int32_t price) { s.buyPass(i, price); }).argAtLeast(0);
  for (std::size_t i = 0; i < catalog.seasonRewards.size(); ++i)
    // the level a reward asks for is its row's: a button must pass exactly that
    t.opCallInt(catalog.seasonRewards[i].op, [i](SeasonShop& s, int32_t) { s.reward(i); })
        .argWithin(catalog.seasonRewards[i].level, catalog.seasonRewards[i].level);
}

}  // namespace mv
