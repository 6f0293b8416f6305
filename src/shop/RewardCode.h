// RewardCode.h — the reward-code panel: the player types a code, a known one pays once and the
// panel answers in green, a refusal in red. The two codes are settings ("rewardCodes" in the
// config), and each counter is kept under a key that is the code's own text. With the shops, as
// it pays out of the wallet like they do.
#pragma once

#include <string>
#include <vector>

#include "platform/Platform.h"

namespace mv {

class Inventory;
class MoneyUI;

class RewardCode final : public Component {
 public:
  Ref<Text> CodeText;              ///< what the player typed
  Ref<Text> OutputText;            ///< the answer line
  Ref<GameObject> RewardCodePanel;
  Ref<GameObject> MenuPanel;
  std::vector<int32_t> CodeNumbers{0, 0};  ///< redemptions of the first and the second code

  void start() override;
  void update() override;

  void RewardButton();
  void ShowRewardCodePanel();
  void BackButton();

  static void describe(TypeBuilder<RewardCode>& t);

 private:
  void answer(const std::string& text, bool good);

  Ref<MoneyUI> moneyUI;
  Ref<Inventory> myInventory;
  std::string first_, second_;  // the configured codes
};

}  // namespace mv
