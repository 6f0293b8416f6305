// CueSounds.h — what the effects of the frame's cues sound like, and the music a world asks for:
// the sounds' half of the front end's answer to a frame (the pictures' half is render/Effects).
#pragma once

#include <optional>  // Required for: std::optional
#include <span>      // Required for: std::span

#include "platform/audio/Sounds.h"
#include "platform/core/Cue.h"

namespace mv {

class World;

/// The flourish that sounds with a cue's effect; none for a cue that only shows.
std::optional<Flourish> flourishOf(CueKind kind);

/// Plays the flourish of every cue (the mute switch holds them back), then has the sounds follow
/// the scene's music: quieter while the world's time stands (a pause, a lost run), unless the
/// scene's Music says otherwise.
void soundCues(std::span<const Cue> cues, const World& world, Sounds& sounds);

}  // namespace mv
