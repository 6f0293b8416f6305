// SeasonShop.cpp
#include "season/SeasonShop.h"

#include "inventory/Inventory.h"
#include "inventory/MoneyUI.h"
#include "menu/Selector.h"
#include "season/SeasonInventory.h"

#include "shop/BuyButton.h"

namespace mv {

namespace {

// Sells the season pass and pays out level rewards, driven by one table whose row number is the
// shared key. describe binds each row's operation to reward, which checks pass and level, grants
// by the kind listed here, marks the record, locks the button and saves. rewardInfo and collected
// read the same rows for display. start has to run first, because the purchase and the payout give
// up when a reference they need is empty. This enum is local and separate from catalog::Grant.
enum class Grant : uint8_t { Monde, Sonnen, XP, Flag, WaterDessertSkin, CartoonSkin, StarParticle };

/// One reward: its operation, level (for the lines), pass check, what it grants, its record, its
/// button, its line when collected (nullptr: none) and whether it saves the season record too.
struct Reward {
  const char* op;
  int level;
  bool needsPass;
  Grant grant;
  // Used by the Monde, Sonnen and XP grants; the other kinds leave it at 0.
  int32_t amount;
  // Null on the two skin rows and the star trail row: their own ownership flag, set in reward's
  // switch, also tells that they were collected.
  bool SeasonInventory::*record;
  const char* button;
  bool collectedLine;
  // False only for the level 1 skin, whose ownership is kept in Inventory and is covered by
  // SaveInventory.
  bool savesSeason;
  const char* gift;  ///< what the season panel says it gives
};

// The initialisers are positional, so a new member in Reward shifts the values of every row. A new
// row needs a distinct operation name, and a new kind of grant needs a case in reward and perhaps
// in collected.
const Reward kRewards[] = {
    {"BattlePassBelohnungLvl1", 1, true, Grant::WaterDessertSkin, 0, nullptr, "SeasonPassLvl1Button", true, false, "Wasser-Wüste-Skin"},
    {"BattlePassBelohnungLvl2", 2, true, Grant::Monde, 100, &SeasonInventory::Monde100SeasonPass, "SeasonPassLvl2Button", true, true, "+100 Monde"},
    {"FreePassBelohnungLvl2", 2, false, Grant::Monde, 50, &SeasonInventory::Monde50FreePass, "FreePassLvl2Button", true, true, "+50 Monde"},
    {"BattlePassBelohnungLvl3", 3, true, Grant::XP, 1000, &SeasonInventory::XP1KSeasonPass, "SeasonPassLvl3Button", true, true, "+1000 XP"},
    {"BattlePassBelohnungLvl4", 4, true, Grant::Flag, 0, &SeasonInventory::Particle1, "SeasonPassLvl4Button", true, true, "Season-Schweif"},
    {"FreePassBelohnungLvl4", 4, true, Grant::XP, 500, &SeasonInventory::XP500FreePass, "FreePassLvl4Button", true, true, "+500 XP"},
    {"BattlePassBelohnungLvl5", 5, true, Grant::Flag, 0, &SeasonInventory::DoubleMonde, "SeasonPassLvl5Button", true, true, "Doppelte Monde"},
    {"BattlePassBelohnungLvl6", 6, true, Grant::Sonnen, 50, &SeasonInventory::Sonnen50BattlePass, "SeasonPassLvl6Button", true, true, "+50 Sonnen"},
    {"BattlePassBelohnungLvl7", 7, true, Grant::Monde, 150, &SeasonInventory::Monde150SeasonPass, "SeasonPassLvl7Button", true, true, "+150 Monde"},
    {"FreePassBelohnungLvl7", 7, false, Grant::Monde, 75, &SeasonInventory::Monde75FreePass, "FreePassLvl7Button", true, true, "+75 Monde"},
    {"BattlePassBelohnungLvl8", 8, true, Grant::Sonnen, 100, &SeasonInventory::Sonnen100BattlePass, "SeasonPassLvl8Button", true, true, "+100 Sonnen"},
    {"FreePassBelohnungLvl9", 9, false, Grant::Sonnen, 100, &SeasonInventory::Sonnen100FreePass, "FreePassLvl9Button", true, true, "+100 Sonnen"},
    {"BattlePassBelohnungLvl9", 9, true, Grant::StarParticle, 0, nullptr, "SeasonPassLvl9Button", true, true, "Sternen-Schweif"},
    {"BattlePassBelohnungLvl10", 10, true, Grant::CartoonSkin, 0, nullptr, "SeasonPassLvl10Button", false, true, "Cartoon-Skin"},
};

}  // namespace

std::size_t SeasonShop::rewardCount() { return std::size(kRewards); }

// The row is not range-checked here, in collected or in reward; callers must stay below
// rewardCount(). The strings point to literals, so the returned copy may be kept.
SeasonShop::RewardInfo SeasonShop::rewardInfo(std::size_t row) {
  const Reward& r = kRewards[row];
  return {r.op, r.level, r.needsPass, r.button, r.gift};
}

// Both inventories must be linked, even for a reward that is looked up in just one of them;
// otherwise the answer is false.
bool SeasonShop::collected(std::size_t row) const {
  const Reward& r = kRewards[row];
  const Inventory* inv = myInventory.get();
  const SeasonInventory* season = mySeasonInventory.get();
  if (!inv || !season) return false;
  switch (r.grant) {
    case Grant::WaterDessertSkin: return inv->WaterDessertSkin;
    case Grant::CartoonSkin: return inv->CartoonSkin;
    case Grant::StarParticle: return season->StarParticle;
    // The remaining kinds are answered by their record; the null test comes first because a null
    // member pointer must not be applied.
    default: return r.record && season->*r.record;
  }
}

void SeasonShop::start() {
  myInventory.reset(componentOf<Inventory>("Inventory"));
  mySeasonInventory.reset(componentOf<SeasonInventory>("Inventory"));
  moneyUI.reset(componentOf<MoneyUI>("MoneyUI"));
  selector.reset(componentOf<Selector>("Selector"));
  // Loading here brings in the stored pass and reward flags before a button press asks for them.
  if (Inventory* inv = myInventory.use()) inv->LoadInventory();
  if (SeasonInventory* s = mySeasonInventory.use()) s->LoadSeasonInventory();
}

void SeasonShop::Season1PassKaufen(int32_t itempreis) {
  MoneyUI* wallet = moneyUI.use();
  Inventory* inv = myInventory.use();
  // A price equal to the balance is accepted: 500 Monde at a price of 500 leaves 0. Nothing has
  // been changed yet when this returns.
  if (!wallet || !inv || wallet->Monde < itempreis) return;
  wallet->Monde = wallet->Monde - itempreis;
  inv->ActivateSeason1Pass();
  playSound(world(), "purchase");
  disableBuyButton(*this, "Season1PassKaufen");
  inv->SaveInventory();
}

void SeasonShop::reward(std::size_t row, int32_t AktivesLvl) {
  const Reward& r = kRewards[row];
  Inventory* inv = myInventory.use();
  SeasonInventory* season = mySeasonInventory.use();
  MoneyUI* wallet = moneyUI.use();
  if (!inv || !season || !wallet) return;
  // A missing pass ends the call silently, whereas a missing level writes a log line.
  if (r.needsPass && !inv->Season1Pass) return;
  const std::string level = std::to_string(r.level);
  // The threshold is the button's argument, not r.level, which only words the log lines. With
  // AktivesLevel 3, an argument of 4 is refused and an argument of 3 goes through.
  if (wallet->AktivesLevel < AktivesLvl) {
    log("Level" + level + " nicht erreicht");
    return;
  }
  switch (r.grant) {
    case Grant::Monde: wallet->Monde = wallet->Monde + r.amount; break;
    case Grant::Sonnen: wallet->Sonnen = wallet->Sonnen + r.amount; break;
    case Grant::XP: wallet->UpdateXP(r.amount); break;
    // Nothing to pay: the record set after the switch is itself the reward.
    case Grant::Flag: break;
    case Grant::WaterDessertSkin:
      inv->ActivateWaterDessertSkin();
      inv->WaterDessertSkinSelect();
      break;
    case Grant::CartoonSkin:
      inv->ActivateCartoonSkin();
      inv->CartoonSkinSelect();
      break;
    case Grant::StarParticle:
      season->StarParticle = true;
      season->StarParticleSelect();
      break;
  }
  // For the row BattlePassBelohnungLvl2, 40 Monde have become 140 by now, and this sets
  // Monde100SeasonPass.
  if (r.record) season->*r.record = true;
  if (r.collectedLine) log("Level " + level + " belohnung eingesammelt");
  // The selector, the field and the button may each be absent; the reward has been granted by
  // then, and saving goes on regardless.
  if (Selector* sel = selector.use())
    if (Ref<Button>* field = sel->buttonField(r.button))
      if (Button* b = field->use()) b->interactable = false;
  // Saving comes last so that it includes the flags and the skin selection set above.
  inv->SaveInventory();
  if (r.savesSeason) season->SaveSeasonInventory();
}

void SeasonShop::describe(TypeBuilder<SeasonShop>& t) {
  t.state("myInventory", &SeasonShop::myInventory)
      .state("mySeasonInventory", &SeasonShop::mySeasonInventory)
      .state("moneyUI", &SeasonShop::moneyUI)
      .state("selector", &SeasonShop::selector)
      .op("Season1PassKaufen", &SeasonShop::Season1PassKaufen);
  // The integer that the button passes arrives as AktivesLvl; the row is fixed in the closure.
  for (std::size_t i = 0; i < std::size(kRewards); ++i)
    t.opCallInt(kRewards[i].op, [i](SeasonShop& s, int32_t lvl) { s.reward(i, lvl); });
}

}  // namespace mv
