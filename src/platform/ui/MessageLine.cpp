// MessageLine.cpp
#include "platform/ui/MessageLine.h"

#include "platform/core/World.h"
#include "platform/ui/Text.h"

namespace mv {

namespace {
/// A line the game colours green is good news; any other colour is a plain answer (a refusal
/// reads as one too: problems the player must know are the world's own to report).
Tone toneOf(Color c) { return c.g > c.r + 0.3f && c.g > c.b + 0.3f ? Tone::Good : Tone::Info; }
}  // namespace

void MessageLine::update() {
  const Text* t = gameObject().getComponent<Text>();
  if (!t) return;
  const uint64_t frame = world().time().frameCount();
  const bool lookedLastFrame = lookedInFrame_ != 0 && lookedInFrame_ + 1 == frame;
  lookedInFrame_ = frame;
  const bool written = t->writes() != seenWrites_ || t->text != seen_;
  seen_ = t->text;
  seenWrites_ = t->writes();
  if (!written || t->text.empty()) return;
  // Shown in the last frame, it saw every write since. Just shown, only the press between the
  // last frame and this one is news: the moment 2·frame − 1.
  if (lookedLastFrame || t->writtenAt() + 1 == 2 * frame) world().say(t->text, toneOf(t->color));
}

}  // namespace mv
