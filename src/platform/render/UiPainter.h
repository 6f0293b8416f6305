// UiPainter.h — the UI's pixels: buttons, labels, text entries, icons, panels' cards, the HUD
// strips, the message banner, the sound switch and the steering pads, in the reference canvas
// scaled to the play area.
#pragma once

#include <memory>         // Required for: std::unique_ptr
#include <unordered_map>  // Required for: std::unordered_map

#include "platform/render/Canvas.h"
#include "platform/render/Looks.h"
#include "platform/render/Viewport.h"
#include "platform/render/TextCache.h"
#include "platform/render/Trails.h"
#include "platform/render/UiLayout.h"
#include "platform/render/Warnings.h"

namespace mv {

class World;
class GameObject;
class Button;
class Text;
class Icon;
class Trail;
struct Template;
class Backdrop;
struct BannerMessage;

class UiPainter {
 public:
  /// The face of a panel's card, what the labels on it are read against: opaque, so nothing
  /// that passes behind a panel (a planet past the game-over card) shows through its text.
  static constexpr Rgba kCardFill{10, 13, 32, 255};

  UiPainter(TextCache& text, Looks& looks, Trails& trails, UiLayout& layout, Warnings& warnings);
  ~UiPainter();

  void button(Canvas& c, const Viewport& vp, const UiLayout::Placed& placed, const Button& b, const Text* label);
  /// The button under the mouse (drawn lighter) and the one a pointer holds down while over it
  /// (darker, pressed in a little); either may be null.
  void setPointer(const GameObject* hovered, const GameObject* pressed) {
    hovered_ = hovered;
    pressed_ = pressed;
  }
  /// A label, or a text entry when the object has one (`focused`: its caret shows while `caretOn`).
  void label(Canvas& c, const Viewport& vp, const GameObject& o, const Text& t, bool focused, bool caretOn);
  void icon(Canvas& c, const Viewport& vp, GameObject& o, const Icon& icon, World& world);
  void panel(Canvas& c, const Viewport& vp, const UiBox& card, bool modal);
  void backdrop(Canvas& c, const Viewport& vp, const GameObject& o, const Backdrop& b);
  /// A backdrop's face over another box than its own (a strip drawn on below the play area).
  void backdrop(Canvas& c, const Viewport& vp, const UiBox& box, const Backdrop& b);
  /// The message on its card, laid out by UiLayout::banner().
  void banner(Canvas& c, const Viewport& vp, const BannerMessage& m, const UiLayout::LabelFit& at);
  /// The sound switch in its box (UiLayout::speakerBox()): a speaker with its sound, crossed out
  /// while `muted`; lighter under the mouse, darker and pressed in while held.
  void speaker(Canvas& c, const Viewport& vp, bool muted, bool hovered, bool pressed);
  /// The keyboard's or gamepad's focus: a bright rim around a button's box (drawn before it).
  void focusRing(Canvas& c, const Viewport& vp, const UiBox& box);
  /// A steering pad over the box `b` (reference units; it may reach below the play area).
  void pad(Canvas& c, const Viewport& vp, const UiBox& b, bool held, bool left);
  /// Half the height of the box an arrow of a pad is drawn for, reference units.
  static constexpr float kPadArrowReach = 25.0f;

 private:
  struct IconLook;
  const IconLook* iconLook(const Icon& icon, World& world);
  void entry(Canvas& c, const Viewport& vp, const GameObject& o, const Text& t, int px, float cx, float cy, Rgba col,
             bool focused, bool caretOn);

  TextCache& text_;
  Looks& looks_;
  Trails& trails_;
  UiLayout& layout_;
  Warnings& warnings_;
  std::unordered_map<const Template*, std::unique_ptr<IconLook>> iconLooks_;
  const GameObject* hovered_ = nullptr;
  const GameObject* pressed_ = nullptr;
};

}  // namespace mv
