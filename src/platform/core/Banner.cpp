// Banner.cpp
#include "platform/core/Banner.h"

#include <algorithm>  // Required for: std::max()

namespace mv {

namespace {
/// How long after a press its answers still come: the press and the frame that follows it.
constexpr Nanos kOnePress = kNanosPerSecond / 4;

/// Whether `text` has `line` as one of its lines.
bool hasLine(const std::string& text, const std::string& line) {
  std::size_t at = 0;
  while (at <= text.size()) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    if (text.compare(at, end - at, line) == 0) return true;
    at = end + 1;
  }
  return false;
}
}  // namespace

void Banner::say(std::string text, Tone tone, float seconds, Nanos now) {
  if (text.empty()) return;
  current(now);  // what has run out goes first
  BannerMessage m{std::move(text), tone, -1, secondsToNanos(seconds > 0 ? seconds : 3.0f), 0, now};
  // The same message again (a button pressed twice) only shows longer.
  for (BannerMessage& q : queue_)
    if (q.text == m.text && q.tone == m.tone) {
      if (q.shown >= 0) q.shown = now;
      q.serial = ++serial_;  // said again now: as new as anything said now
      q.said = now;
      return;
    }
  if (tone != Tone::Problem) {
    // what one press is answered with is read together, a line each
    for (auto it = queue_.rbegin(); it != queue_.rend(); ++it) {
      if (it->tone == Tone::Problem || it->serial <= frameEnd_ || now - it->said > kOnePress) continue;
      if (!hasLine(it->text, m.text)) it->text += "\n" + m.text;
      if (tone == Tone::Good) it->tone = Tone::Good;
      it->duration = std::max(it->duration, m.duration);
      if (it->shown >= 0) it->shown = now;
      it->serial = ++serial_;
      it->said = now;
      return;
    }
    // answers replace answers that wait or show; problems keep their place
    std::erase_if(queue_, [](const BannerMessage& q) { return q.tone != Tone::Problem; });
  }
  m.serial = ++serial_;
  queue_.push_back(std::move(m));
  if (queue_.size() > 8) queue_.erase(queue_.begin() + 1);  // a flood keeps the one on screen
  current(now);
}

void Banner::panelShows(uint64_t panel) {
  // summed, so the order the panels tell it in does not matter; mixed, so that two screens'
  // sums do not meet by chance
  uint64_t z = panel + 0x9e3779b97f4a7c15ULL;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  screenNow_ += z ^ (z >> 31);
}

void Banner::endFrame() {
  if (screenNow_ != screen_) dropAnswers();
  screen_ = screenNow_;
  screenNow_ = 0;
  frameEnd_ = serial_;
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
