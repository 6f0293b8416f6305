// Sounds.cpp — names, the mute switch and the record of what played.
#include "platform/audio/Sounds.h"

#include <algorithm>  // Required for: std::find()
#include <cstdio>     // Required for: std::fprintf()

#include "platform/core/World.h"

namespace mv {

namespace {
// Maps effect names to Effect values and back, and passes on plays, mute, volume and music changes
// through hooks. A play by name ends in the play by value, which does nothing while muted and
// otherwise records and counts the effect before calling onPlay. The setters store the new state
// before their hook runs, and skip the hook when nothing changed. This table is indexed by Effect,
// so its order must follow the enum.
constexpr std::array<std::string_view, kEffectCount> kNames = {"shot",     "hit",      "explosion", "pickup",
                                                               "purchase", "gameover", "click"};
}  // namespace

std::string_view effectName(Effect e) { return kNames[static_cast<std::size_t>(e)]; }

std::optional<Effect> findEffect(std::string_view name) {
  for (std::size_t i = 0; i < kNames.size(); ++i)
    if (kNames[i] == name) return static_cast<Effect>(i);
  return std::nullopt;
}

std::string effectNames() {
  std::string s;
  for (std::string_view n : kNames) {
    if (!s.empty()) s += ", ";
    s += n;
  }
  return s;
}

Sounds::Sounds(LogFn log) : log_(std::move(log)) { history_.reserve(256); }

void Sounds::warn(std::string_view line) const {
  // The length is passed along because a string_view need not end in a null character.
  if (log_) log_(line);
  else std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

void Sounds::play(std::string_view effect) {
  if (std::optional<Effect> e = findEffect(effect)) {
    play(*e);
    return;
  }
  // An unknown name is reported once, so a sound requested repeatedly does not flood the log.
  if (std::find(warned_.begin(), warned_.end(), effect) != warned_.end()) return;
  warned_.emplace_back(effect);
  warn("Warning: no sound effect \"" + std::string(effect) + "\" (known: " + effectNames() + "); nothing plays");
}

void Sounds::play(Effect e) {
  if (muted_) return;
  if (history_.size() == kHistory) {
    // Forget the older half at once, so a long session costs one move per kHistory/2 plays.
    history_.erase(history_.begin(), history_.begin() + kHistory / 2);
    // counts_ is left alone here, so its totals still include the forgotten plays.
    dropped_ += kHistory / 2;
  }
  history_.push_back(e);
  ++counts_[static_cast<std::size_t>(e)];
  onPlay(e);
}

void Sounds::setMuted(bool muted) {
  if (muted == muted_) return;
  muted_ = muted;
  onMuted(muted);
}

void Sounds::setVolumes(float music, float effects) {
  const auto clamp01 = [](float v) { return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; };  // NaN: 0
  music = clamp01(music);
  effects = clamp01(effects);
  // Comparing after clamping means 1.5 over a stored 1 is no change, and a NaN, already 0, cannot
  // fire the hook on every call.
  if (music == musicVolume_ && effects == effectsVolume_) return;
  musicVolume_ = music;
  effectsVolume_ = effects;
  onVolumes(music, effects);
}

void Sounds::setMusic(MusicTrack track, bool quiet) {
  if (track == music_ && quiet == musicQuiet_) return;
  music_ = track;
  musicQuiet_ = quiet;
  onMusic();
}

std::string Sounds::describe() const {
  std::string s;
  for (Effect e : history_) {
    if (!s.empty()) s += ' ';
    s += effectName(e);
  }
  return s;
}

std::unique_ptr<Sounds> Sounds::recording(LogFn log) { return std::make_unique<Sounds>(std::move(log)); }

void playSound(World& world, std::string_view effect) {
  // A world without sounds ignores the request, unknown names included.
  if (Sounds* s = world.sounds()) s->play(effect);
}

}  // namespace mv
