// OnStart.h — a scene event: the operations it lists run once, when its object starts. Lets a
// scene decide what happens as it opens (the main menu registers its notification channel so).
#pragma once

#include "platform/ui/Button.h"

namespace mv {

class OnStart final : public Component {
 public:
  std::vector<ButtonAction> actions;  ///< run in order at start

  void start() override;

  static void describe(TypeBuilder<OnStart>& t) { t.field("actions", &OnStart::actions); }
};

}  // namespace mv
