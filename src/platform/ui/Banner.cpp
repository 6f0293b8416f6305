// Banner.cpp
#include "platform/ui/Banner.h"

namespace mv {

void Banner::say(std::string text, Tone tone, float seconds, Nanos now) {
  if (text.empty()) return;
  current(now);  // what has run out goes first
  BannerMessage m{std::move(text), tone, -1, secondsToNanos(seconds > 0 ? seconds : 3.0f), 0};
  // The same message again (a button pressed twice) only shows longer.
  for (BannerMessage& q : queue_)
    if (q.text == m.text && q.tone == m.tone) {
      if (q.shown >= 0) q.shown = now;
      q.serial = ++serial_;  // said again now: as new as anything said now
      return;
    }
  if (tone != Tone::Problem) {
    // answers replace answers that wait or show; problems keep their place
    std::erase_if(queue_, [](const BannerMessage& q) { return q.tone != Tone::Problem; });
  }
  m.serial = ++serial_;
  queue_.push_back(std::move(m));
  if (queue_.size() > 8) queue_.erase(queue_.begin() + 1);  // a flood keeps the one on screen
  current(now);
}

void Banner::dropAnswers() {
  std::erase_if(queue_, [this](const BannerMessage& q) { return q.tone != Tone::Problem && q.serial <= frameEnd_; });
}

const BannerMessage* Banner::current(Nanos now) {
  while (!queue_.empty()) {
    BannerMessage& front = queue_.front();
    if (front.shown < 0) front.shown = now;
    if (now - front.shown < front.duration) return &front;
    queue_.pop_front();
  }
  return nullptr;
}

}  // namespace mv
