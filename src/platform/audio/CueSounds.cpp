// CueSounds.cpp
#include "platform/audio/CueSounds.h"

#include "platform/audio/SceneMusic.h"
#include "platform/core/World.h"

namespace mv {

// Turns a frame's cues into sounds. flourishOf() maps a cue's kind to one flourish or none;
// soundCues() plays those in cue order, then passes on the scene's music and calls prepare() last.
std::optional<Flourish> flourishOf(CueKind kind) {
  switch (kind) {
    case CueKind::Burst: return Flourish::Burst;
    case CueKind::Shatter: return Flourish::Shatter;
    case CueKind::Collect: return Flourish::Sparkle;
    case CueKind::BoostStart: return Flourish::BoostUp;
    case CueKind::BoostEnd: return Flourish::BoostDown;
    case CueKind::Record: return Flourish::Fanfare;
    case CueKind::LevelUp: return Flourish::LevelUp;
    case CueKind::Purchase: return Flourish::Coin;
    case CueKind::Hit:  // the game's own "hit" says it
    case CueKind::Pin:
    case CueKind::SceneLoaded: break;
  }
  return std::nullopt;
}

void soundCues(std::span<const Cue> cues, const World& world, Sounds& sounds) {
  for (const Cue& c : cues)
    if (const std::optional<Flourish> f = flourishOf(c.kind)) sounds.flourish(*f);
  const Music* music = sceneMusic(world);
  // A world without Music asks for no track. Quiet needs a time scale of exactly 0, so slow motion
  // at 0.5 does not count as standing still.
  sounds.setMusic(music ? music->track : MusicTrack::None,
                  music && music->quietWhileStill && world.time().timeScale() == 0.0f);
  sounds.prepare();
}

}  // namespace mv
