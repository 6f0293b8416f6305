// LatestLabel.h — of several labels that speak to the player from one place, shows only the one
// whose text changed last: two components that each keep a message line on one screen (the
// skins' and the trails' answers in the shop) then never show an answer that no longer applies
// beside the new one. The labels' texts are left as they are; only which one shows changes.
#pragma once

#include <string>  // Required for: std::string
#include <vector>  // Required for: std::vector

#include "platform/core/Registry.h"

namespace mv {

class LatestLabel final : public Component {
 public:
  std::vector<Ref<GameObject>> labels;  ///< label objects; on a tie the earlier one in the list wins

  void update() override;

  static void describe(TypeBuilder<LatestLabel>& t) { t.field("labels", &LatestLabel::labels); }

 private:
  std::vector<std::string> seen_;
  std::size_t latest_ = 0;
};

}  // namespace mv
