// RewardCode.h — the reward-code panel: the player types a code, a known one pays once and the
// panel answers in green, a refusal in red. The two codes are settings ("rewardCodes" in the
// config), and each counter is kept under a key that is the code's own text: a count of the
// profile (catalog/Profile.h) from the panel's start on. With the shops, as it pays out of the
// wallet like they do.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "catalog/ProfileViews.h"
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

  void start() override;
  void update() override;

  void RewardButton();
  void ShowRewardCodePanel();
  void BackButton();

  /// The redemptions of the first and the second code (the field CodeNumbers).
  std::vector<int32_t> codeNumbers() const;
  void setCodeNumbers(std::vector<int32_t> numbers);

  static void describe(TypeBuilder<RewardCode>& t);

 private:
  void answer(const std::string& text, bool good);

  Ref<MoneyUI> moneyUI;
  Ref<Inventory> myInventory;
  std::string first_, second_;  // the configured codes
  std::vector<int32_t> own_{0, 0};  // what the scene set; after the start, a code not configured
  std::optional<CountView> counts_[2];  // the configured codes' counts, from the start on
};

}  // namespace mv
