// SeasonShop.h — sells the season pass and pays out its fourteen level rewards (ten on the battle
// pass, four on the free track), each a row of one table.
#pragma once

#include "platform/Platform.h"

namespace mv {

class Inventory;
class MoneyUI;
class SeasonInventory;
class Selector;

class SeasonShop final : public Component {
 public:
  void start() override;

  /// Buys the pass for `itempreis` Monde.
  void Season1PassKaufen(int32_t itempreis);
  /// The reward of row `row` of the reward table, for a button that needs level `AktivesLvl`.
  void reward(std::size_t row, int32_t AktivesLvl);

  /// A reward as the season panel shows it.
  struct RewardInfo {
    const char* op;      ///< the operation its button calls
    int level;           ///< the level in its name
    bool needsPass;
    const char* button;  ///< the reward button's object name
    const char* gift;    ///< what it gives, in the player's words
  };
  static std::size_t rewardCount();
  static RewardInfo rewardInfo(std::size_t row);
  /// Whether the reward of `row` has been collected (its record, or the skin or trail owned).
  bool collected(std::size_t row) const;

  static void describe(TypeBuilder<SeasonShop>& t);

 private:
  Ref<Inventory> myInventory;
  Ref<SeasonInventory> mySeasonInventory;
  Ref<MoneyUI> moneyUI;
  Ref<Selector> selector;
};

}  // namespace mv
