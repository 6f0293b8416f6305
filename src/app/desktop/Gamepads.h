// Gamepads.h — the gamepads through SDL's game controller API: opened when SDL finds them (also
// while the game runs), closed when they go, their buttons turned into what the window does
// with them, their left stick and d-pad kept for steering.
#pragma once

#include <functional>     // Required for: std::function
#include <string_view>    // Required for: std::string_view
#include <unordered_map>  // Required for: std::unordered_map

#include <SDL.h>

namespace mv {

/// What a gamepad's button or a firm lean of its stick asks of the window.
enum class PadIntent { None, Press, Back, Up, Down, Left, Right };

class Gamepads {
 public:
  /// Starts SDL's game controller part (one line on `log` when it cannot: no gamepads then).
  explicit Gamepads(std::function<void(std::string_view)> log);
  /// Closes every gamepad and stops the part again.
  ~Gamepads();
  Gamepads(const Gamepads&) = delete;
  Gamepads& operator=(const Gamepads&) = delete;

  /// Takes one of SDL's controller events (false for any other event). A: Press; B and Start:
  /// Back; the d-pad: Up/Down/Left/Right, except that while `steering` (a run) its left and
  /// right are held to steer instead; outside a run a firm lean of the stick walks once, and
  /// again only after it came back inside.
  bool handle(const SDL_Event& e, bool steering, PadIntent& intent);
  /// The touch axis a gamepad asks for: the d-pad held (full), else the stick's lean beyond its
  /// dead zone (as far as it leans); 0 without either.
  float steer() const;
  /// Lets go of everything held (the window lost the focus: the releases never come).
  void letGo();

 private:
  void added(int index);
  void removed(SDL_JoystickID id);

  std::function<void(std::string_view)> log_;
  bool started_ = false;
  std::unordered_map<SDL_JoystickID, SDL_GameController*> open_;
  bool dpadLeft_ = false, dpadRight_ = false;
  float stickX_ = 0.0f, stickY_ = 0.0f;  // the left stick, -1 … 1
};

}  // namespace mv
