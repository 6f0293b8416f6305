// Preferences.cpp
#include "platform/ui/Preferences.h"

#include <algorithm>  // Required for: std::clamp()

namespace mv {

namespace {
int volume(int percent) { return std::clamp(percent, 0, 100); }
}  // namespace

// The single-value setters all end here, so clamping and the change check cover them too: 130
// percent is stored as 100, -5 as 0.
void Preferences::set(Values v) {
  const Values before = values_;
  v.musicVolume = volume(v.musicVolume);
  v.effectsVolume = volume(v.effectsVolume);
  // Stored before changed() runs, so a watcher that reads values() sees the new ones.
  values_ = v;
  changed(before);
}

void Preferences::setMusicVolume(int percent) {
  Values v = values_;
  v.musicVolume = percent;
  set(v);
}

void Preferences::setEffectsVolume(int percent) {
  Values v = values_;
  v.effectsVolume = percent;
  set(v);
}

void Preferences::setMuted(bool muted) {
  Values v = values_;
  v.muted = muted;
  set(v);
}

void Preferences::setFullscreen(bool on) {
  Values v = values_;
  v.fullscreen = on;
  set(v);
}

void Preferences::setReminders(bool on) {
  Values v = values_;
  v.reminders = on;
  set(v);
}

void Preferences::changed(const Values& before) {
  // Compared after clamping: asking for 110 while the volume is 100 calls nobody.
  if (values_ == before || !watcher_) return;
  const Values now = values_;  // the watcher may change them again
  watcher_(now);
}

}  // namespace mv
