// RewardButtons.h — where the season panel keeps its reward buttons (the menu's Selector). The
// season shop locks a reward's button there the moment it pays the reward out, so that a second
// press before the next frame pays nothing; it sees the menu only through this.
#pragma once

#include <string_view>  // Required for: std::string_view

#include "platform/Platform.h"

namespace mv {

class RewardButtons {
 public:
  /// The field that holds the reward button of this name, or nullptr.
  virtual Ref<Button>* rewardButton(std::string_view name) = 0;

 protected:
  virtual ~RewardButtons() = default;
};

}  // namespace mv
