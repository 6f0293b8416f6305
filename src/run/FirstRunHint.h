// FirstRunHint.h — the first flight on a save explains itself: lines on how to steer and fire
// and what the pick-ups do stand until the player steers for the first time, and never show
// again on that save. They give way to any panel (paused, lost, finished) and come back when it
// goes, until the first steering; plain lines over the stars, no card, so nothing on the track
// hides behind them. The texts are the scene's; the save key that remembers them is the game's
// own (`SaveKey`), outside the keys the shops and runs keep.
#pragma once

#include <cstdint>  // Required for: uint64_t
#include <string>   // Required for: std::string

#include "platform/Platform.h"

namespace mv {

class FirstRunHint final : public Component {
 public:
  Ref<GameObject> Hinweis;                     ///< the card it shows
  std::string SaveKey = "ErsterFlugErklaert";  ///< 1 once the hint was read

  void start() override;
  void update() override;

  static void describe(TypeBuilder<FirstRunHint>& t);

 private:
  void done();
  bool otherPanelShows();
  // what otherPanelShows() last found, and for which card and world activity it holds
  uint64_t panelsEpoch_ = 0;
  const GameObject* panelsCard_ = nullptr;
  bool panelsShow_ = false;
};

}  // namespace mv
