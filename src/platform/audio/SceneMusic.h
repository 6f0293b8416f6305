// SceneMusic.h — which music a scene plays, set in its file as a component (as a scene's weather
// is), so the engine never guesses it from the scene's name: {"type": "Music", "track": "menu"}.
#pragma once

#include <array>        // Required for: std::array
#include <string_view>  // Required for: std::string_view

#include "platform/audio/Sounds.h"
#include "platform/core/NamedEnum.h"
#include "platform/core/Registry.h"

namespace mv {

class World;

template <>
struct EnumWords<MusicTrack> {
  static constexpr std::array<std::string_view, 3> words{"none", "menu", "run"};
};

/// The music of the scene its object belongs to: "menu" (calm), "run" (driving) or "none".
class Music final : public Component {
 public:
  MusicTrack track = MusicTrack::None;  ///< "none", "menu" or "run"
  /// Quieter while game time stands (a paused or lost run); a menu, whose time may stand since
  /// the last run, says false.
  bool quietWhileStill = true;

  static void describe(TypeBuilder<Music>& t) {
    t.field("track", &Music::track).field("quietWhileStill", &Music::quietWhileStill);
  }
};

/// The Music of the first object active in the hierarchy that carries one; null without one.
const Music* sceneMusic(const World& world);

}  // namespace mv
