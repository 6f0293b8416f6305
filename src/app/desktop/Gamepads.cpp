// Gamepads.cpp — opening, closing and reading SDL's game controllers.
#include "app/desktop/Gamepads.h"

#include <algorithm>  // Required for: std::max, std::min
#include <cmath>      // Required for: std::abs
#include <string>     // Required for: std::string

namespace mv {

namespace {

/// How far the stick must lean before it steers, and how far before a lean walks a menu.
constexpr float kStickDeadZone = 0.2f;
constexpr float kStickStep = 0.6f;

}  // namespace

// A failed start is only logged: started_ keeps the value that tells the destructor there is
// nothing to shut down.
Gamepads::Gamepads(std::function<void(std::string_view)> log) : log_(std::move(log)) {
  // SDL announces the gamepads plugged in already as it starts, as if they came now
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) log_(std::string("window: no gamepads (") + SDL_GetError() + ")");
  else started_ = true;
}

Gamepads::~Gamepads() {
  // Pads are closed while the subsystem that owns their handles is still running. SDL counts
  // subsystem starts, so the quit below must match a start that succeeded.
  for (auto& [id, pad] : open_) SDL_GameControllerClose(pad);
  if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// `index` is a position in SDL's current device list. Removal events carry the instance id
// instead, so the id is the key in open_.
void Gamepads::added(int index) {
  SDL_GameController* pad = SDL_GameControllerOpen(index);
  if (!pad) {
    log_(std::string("window: a gamepad could not be opened (") + SDL_GetError() + ")");
    return;
  }
  const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
  if (open_.count(id)) {
    SDL_GameControllerClose(pad);  // announced twice: it is open already
    return;
  }
  open_[id] = pad;
  const char* name = SDL_GameControllerName(pad);
  log_(std::string("window: gamepad connected: ") + (name ? name : "unnamed"));
}

void Gamepads::removed(SDL_JoystickID id) {
  auto it = open_.find(id);
  if (it == open_.end()) return;
  SDL_GameControllerClose(it->second);
  open_.erase(it);
  // The held state is shared by all pads, and a pulled pad may send no release, so without this a
  // held direction would go on steering.
  letGo();
  log_("window: gamepad disconnected");
}

void Gamepads::letGo() {
  dpadLeft_ = dpadRight_ = false;
  stickX_ = stickY_ = 0.0f;
}

// Gives -1 to 1, with the d-pad ahead of the stick. Left and right held together cancel out, and
// the stick decides. The lean is rescaled from the edge of the dead zone so steering starts from
// zero without a jump: 0.6 gives (0.6 - 0.2) / 0.8 = 0.5.
float Gamepads::steer() const {
  const float held = (dpadRight_ ? 1.0f : 0.0f) - (dpadLeft_ ? 1.0f : 0.0f);
  if (held != 0.0f || std::abs(stickX_) <= kStickDeadZone) return held;
  const float lean = (std::abs(stickX_) - kStickDeadZone) / (1.0f - kStickDeadZone);
  return std::min(1.0f, lean) * (stickX_ > 0 ? 1.0f : -1.0f);
}

// Returns true for the controller events it takes, even when they yield no intent. `steering`
// selects whether left and right are held state for steer() or single menu steps.
bool Gamepads::handle(const SDL_Event& e, bool steering, PadIntent& intent) {
  intent = PadIntent::None;
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: added(e.cdevice.which); return true;
    case SDL_CONTROLLERDEVICEREMOVED: removed(e.cdevice.which); return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
      switch (e.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
          // A release clears the flag in either mode, so a press begun while steering can't stick
          // after a menu opens.
          dpadLeft_ = down && steering;
          if (down && !steering) intent = PadIntent::Left;
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
          dpadRight_ = down && steering;
          if (down && !steering) intent = PadIntent::Right;
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
          if (down) intent = PadIntent::Up;
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
          if (down) intent = PadIntent::Down;
          break;
        case SDL_CONTROLLER_BUTTON_A:
          if (down) intent = PadIntent::Press;
          break;
        case SDL_CONTROLLER_BUTTON_B:
        case SDL_CONTROLLER_BUTTON_START:
          if (down) intent = PadIntent::Back;
          break;
        default: break;
      }
      return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
      const Uint8 axis = e.caxis.axis;
      float* stick = axis == SDL_CONTROLLER_AXIS_LEFTX ? &stickX_ : axis == SDL_CONTROLLER_AXIS_LEFTY ? &stickY_ : nullptr;
      if (!stick) return true;
      const float before = *stick;
      // SDL's axis runs from -32768 to 32767, so full left would land just below -1.
      const float v = std::max(-1.0f, static_cast<float>(e.caxis.value) / 32767.0f);
      *stick = v;
      // Only crossing the threshold counts as a step: 0.5 to 0.7 gives one, 0.7 to 0.9 none until
      // the stick falls back below 0.6. The position is stored while steering too, so a lean
      // carried into a menu doesn't move it.
      if (steering || std::abs(v) < kStickStep || std::abs(before) >= kStickStep) return true;
      if (stick == &stickX_) intent = v > 0 ? PadIntent::Right : PadIntent::Left;
      else intent = v > 0 ? PadIntent::Down : PadIntent::Up;  // SDL's y grows downward
      return true;
    }
    default: return false;
  }
}

}  // namespace mv
