// SceneLooks.h — what a scene asks of the picture beyond its objects' looks: the weather the
// starfield shows and whether the steering pads are on screen. Both are set in the scene files
// as components, so the engine never has to guess them from the names of scenes or objects.
#pragma once

#include <array>        // Required for: std::array
#include <cstdint>      // Required for: uint8_t
#include <string_view>  // Required for: std::string_view

#include "platform/core/NamedEnum.h"
#include "platform/core/Registry.h"

namespace mv {

class World;

enum class WeatherKind : uint8_t { Clear, Snow };

template <>
struct EnumWords<WeatherKind> {
  static constexpr std::array<std::string_view, 2> words{"clear", "snow"};
};

/// A scene's weather: with `kind` "snow" the stars turn bluish and the near layer of the
/// starfield is drifting snowflakes. Any object of the scene may carry it (the camera's does).
class Weather final : public Component {
 public:
  WeatherKind kind = WeatherKind::Clear;  ///< "clear" or "snow"

  static void describe(TypeBuilder<Weather>& t) { t.field("kind", &Weather::kind); }
};

/// Marks a scene that is steered by touch: while an object with it is active in the hierarchy,
/// the two steering pads are drawn along the bottom edge and a press on them steers.
class SteeringPads final : public Component {};

/// Whether an active object of the world carries a Weather of kind "snow".
bool sceneSnows(const World& world);
/// Whether an object active in the hierarchy carries SteeringPads.
bool sceneHasSteeringPads(const World& world);

}  // namespace mv
