// SeasonShop.h — sells the season pass and pays out the season rewards: one operation per reward
// of the seasonRewards table (its argument: the row's level, checked when the scene loads) and per offer of the
// shop rows that is the season shop's.
#pragma once

#include "catalog/Catalog.h"
#include "catalog/Link.h"
#include "platform/Platform.h"

namespace mv {

class Inventory;
class MoneyUI;
class SeasonInventory;

class SeasonShop final : public Component {
 public:
  explicit SeasonShop(const Catalog& catalog) : catalog_(&catalog) {}

  void start() override;

  /// The pass of offer `row` for `itempreis` Monde.
  void buyPass(std::size_t row, int32_t itempreis);
  /// Pays reward `row` of the seasonRewards table once the player has reached its level.
  void reward(std::size_t row);
  /// Whether reward `row` has been collected (its record, or the season skin it gives owned).
  bool collected(std::size_t row) const;

  static void describe(TypeBuilder<SeasonShop>& t, const Catalog& catalog);

 private:
  const Catalog* catalog_;
  Ref<Inventory> myInventory;
  Ref<SeasonInventory> mySeasonInventory;
  Ref<MoneyUI> moneyUI;
  Link<"Selector"> selector;  // keeps the reward buttons (RewardButtons)
};

}  // namespace mv
