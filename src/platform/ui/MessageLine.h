// MessageLine.h — a label the game writes its answers into (a price the wallet cannot pay, a
// code already used). The player reads every answer in one place, the banner at the bottom:
// what the game writes to the label while it is on screen, or by the press that brings it on
// screen, is said there, and the label itself is not drawn where it stands. Its text stays
// exactly as the game wrote it, for the game and for scripts to read. What it was given while
// its screen was away (the shop's line written from the locker) and the prompt its owner wrote
// when the scene started are never said: no panel opens with an answer of another moment.
#pragma once

#include <string>  // Required for: std::string

#include "platform/core/Registry.h"

namespace mv {

class MessageLine final : public Component {
 public:
  void update() override;

  static void describe(TypeBuilder<MessageLine>&) {}

 private:
  std::string seen_;          // the text at the last look
  uint32_t seenWrites_ = 0;   // the label's writes at the last look
  uint64_t lookedInFrame_ = 0;  // the frame of the last look; 0: none yet
};

}  // namespace mv
