// Button.h — a pressable button: an interactable flag and the operations it calls, each with
// an optional integer argument (a price, a level) set in the scene.
#pragma once

#include <optional>  // Required for: std::optional
#include <string>    // Required for: std::string
#include <vector>    // Required for: std::vector

#include "platform/core/NamedEnum.h"
#include "platform/core/Registry.h"

namespace mv {

/// One operation a button calls: op on the component of `type` on `target`, or, when
/// `findByName` is set, on the first live object of that name at the moment of the click (for
/// buttons of a menu that reach the persistent inventory, whatever copy the scene brought).
struct ButtonAction {
  Ref<GameObject> target;
  std::string findByName;
  const TypeInfo* type = nullptr;
  const OpInfo* op = nullptr;
  std::optional<int32_t> arg;
};

/// When a mouse or a finger presses a button: when it lets go inside the button it went down on
/// (the default: sliding off first changes nothing), or the moment it comes down (the run's fire
/// button: a shot leaves as the finger lands, while another finger steers).
enum class PressOn : uint8_t { Up, Down };
template <>
struct EnumWords<PressOn> {
  static constexpr std::array<std::string_view, 2> words{"up", "down"};
};

class Button final : public Component {
 public:
  bool interactable = true;
  std::vector<ButtonAction> onClick;
  /// Said to the player when the button is pressed while it cannot be (a locked level).
  std::string hint;
  /// Width in reference units; 0: as wide as its label needs.
  float width = 0.0f;
  /// The button's face (the menus tint a reward that is ready, an item that is worn).
  Color color{0.17f, 0.23f, 0.52f, 1.0f};
  /// When a pointer's press counts (keys and gamepads press at once whatever it says).
  PressOn pressOn = PressOn::Up;

  /// Presses the button: nothing happens unless it is interactable. A target that is gone
  /// writes one warning line and the other actions still run.
  void click();
  /// A player's press: clicks when interactable, otherwise says the hint (if any). Counted
  /// either way, so the menu can answer presses that changed nothing.
  void press();
  /// How often a player pressed it (press()), interactable or not.
  uint32_t presses() const { return presses_; }

  static void describe(TypeBuilder<Button>& t) {
    t.field("interactable", &Button::interactable)
        .field("onClick", &Button::onClick)
        .field("hint", &Button::hint)
        .field("width", &Button::width)
        .field("color", &Button::color)
        .field("pressOn", &Button::pressOn);
  }

 private:
  uint32_t presses_ = 0;
};

/// Runs wired actions in order; a target that is gone writes one warning naming `who`.
void runActions(World& world, const std::vector<ButtonAction>& actions, const std::string& who);

template <>
struct FieldTraits<ButtonAction> {
  static std::string check(const Value& j, ValueContext& ctx);
  static void assign(ButtonAction& f, const Value& j, ValueContext& ctx);
  static std::string print(const ButtonAction& a);
};

}  // namespace mv
