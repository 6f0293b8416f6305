// FirstRunHint.h — the first flight on a save explains itself: a card with how to steer and fire
// and what the pick-ups do stands until the player steers for the first time, and never shows
// again on that save. Its texts are the scene's; the save key that remembers it is the game's
// own (`SaveKey`), outside the keys the shops and runs keep. Lives on the card it shows.
#pragma once

#include <string>

#include "platform/Platform.h"

namespace mv {

class FirstRunHint final : public Component {
 public:
  std::string SaveKey = "ErsterFlugErklaert";  ///< 1 once the hint was read

  void start() override;
  void update() override;

  static void describe(TypeBuilder<FirstRunHint>& t);
};

}  // namespace mv
