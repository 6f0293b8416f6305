// Renderer.h — draws a World into a Canvas in software: the camera's background, a parallax
// starfield, every Shape through the camera, the trails, then the UI (labels and buttons) in
// the 540×960 reference canvas. The same picture goes to the window and to screenshots. The
// looks are painted once per size into sprites and labels once per text, then copied.
#pragma once

#include <filesystem>  // Required for: std::filesystem::path
#include <functional>  // Required for: std::function
#include <memory>      // Required for: std::unique_ptr
#include <optional>    // Required for: std::optional
#include <string>      // Required for: std::string
#include <vector>      // Required for: std::vector

#include "platform/core/Math.h"
#include "platform/render/Canvas.h"
#include "platform/render/Viewport.h"

namespace mv {

class World;
class GameObject;
class Effects;

struct RendererOptions {
  std::filesystem::path fontDir = "/usr/share/fonts/truetype/dejavu";
  /// Where the one-time warnings go (a missing font, an unknown shape kind); null: stderr.
  std::function<void(const std::string&)> warn;
};

class Renderer {
 public:
  explicit Renderer(RendererOptions options = {});
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  /// Draws one frame; `dt` (seconds) ages the trails first (0: a still picture).
  void draw(World& world, Canvas& canvas, float dt);
  /// Ages the trails and the effects by `dt` seconds without drawing (the headless runner
  /// between screenshots, the window's frames whose picture is already on screen).
  void advance(World& world, float dt);
  /// Turns the cues the world holds into effects (the caller clears them after); the effects
  /// are drawn with the world (under the HUD) and over the HUD, aged by the `dt` of draw() and
  /// advance().
  void takeCues(World& world);
  /// What the effects add to the picture stamp (see PictureStamp.h, StampExtras::effects).
  uint64_t effectsStamp(World& world) const;
  const Effects& effects() const;
  /// Whether the label fonts could be opened (tries on first use).
  bool fontsReady();

  static Viewport viewport(int targetWidth, int targetHeight);
  /// A target pixel as a point of the reference canvas (origin centre, y up).
  static Vec2 toReference(const Viewport& vp, float px, float py);
  /// Where a world point is drawn in the target, through the scene's camera.
  static Vec2 worldToTarget(const World& world, const Viewport& vp, Vec2 point);

  /// The topmost active button under a reference point, or null; a locked one too (pressing it
  /// says its hint). Below a modal panel nothing is found.
  GameObject* buttonAt(World& world, Vec2 ref);
  /// Every shown button, a locked one and one below a modal panel too, in creation order, with
  /// the box it covers as laid out (narrowed beside a neighbour).
  std::vector<std::pair<GameObject*, UiBox>> shownButtons(World& world);
  /// The buttons a press can reach now (below a modal panel none), in creation order, with the
  /// boxes they cover: what a keyboard's or a gamepad's focus walks.
  std::vector<std::pair<GameObject*, UiBox>> pressableButtons(World& world);
  /// What the keyboard's or a gamepad's focus walks: pressableButtons() and the text entries a
  /// press can reach, in creation order, with their boxes (an entry's is its frame).
  std::vector<std::pair<GameObject*, UiBox>> focusable(World& world);
  /// The button under the mouse (drawn lighter) and the one a mouse or a finger holds down
  /// while over it (darker, pressed in); null for none. Part of the picture (PictureStamp).
  void setButtonPointer(const GameObject* hovered, const GameObject* pressed);
  /// The button the keyboard's or gamepad's focus is on (a ring is drawn around it while a press
  /// can reach it, not below a modal panel), or none.
  void setButtonFocus(const GameObject* focused);
  /// The box a button covers, reference units (sized around its label).
  UiBox buttonBox(const GameObject& button);
  /// The topmost active text entry (an object with TextInput) under a reference point, or null.
  GameObject* textInputAt(World& world, Vec2 ref);
  /// The target rows between which the world is drawn: below the strip along the top edge and
  /// above the one along the bottom edge (Backdrops as wide as the screen), else the play area's.
  static int worldTop(World& world, const Viewport& vp);
  static int worldBottom(World& world, const Viewport& vp);
  /// The on-screen steering pads, when the scene asks for them (an active SteeringPads).
  static bool hasPads(const World& world);
  /// The pads' places in the play area, along its bottom edge, reference units.
  static UiBox leftPad();
  static UiBox rightPad();
  /// A pad (-1 the left, +1 the right) as it is drawn and pressed in a target of that size: on
  /// a target taller than 9:16 it reaches on from the play area's bottom edge through the bar
  /// below to the target's own (y below -480 is in the bar), so that a finger at a phone's
  /// bottom edge steers; elsewhere it is leftPad() or rightPad().
  static UiBox padIn(int side, int targetWidth, int targetHeight);
  /// Which pads are held, for their pressed look.
  void setPadsHeld(bool left, bool right);
  /// The sound switch in the top strip's corner (UiLayout::speakerBox()), drawn always, over
  /// everything: whether a reference point is on it.
  static bool speakerAt(Vec2 ref);
  /// The sound switch under the mouse (lighter) and held down by a pointer over it (darker,
  /// pressed in). Part of the picture (PictureStamp).
  void setSpeakerPointer(bool hovered, bool pressed);
  /// A block of a target's pixels.
  struct PixelArea {
    int x = 0, y = 0, w = 0, h = 0;
  };
  /// What the last draw() changed in its canvas: the play area, with the bar below it while
  /// the pads reach into it (and once more as they leave, painting it black again). Every
  /// other pixel stayed as the canvas's first frame left it.
  PixelArea drawnArea() const;
  /// The object whose text entry has the keyboard (its caret is drawn), or none.
  void setFocus(const GameObject* focused);
  /// Whether the sound is off: the sound switch's speaker is crossed out.
  void setMuted(bool muted);
  /// Whether a focused entry's caret shows, from the owner's clock; unset, it blinks every
  /// 30 frames drawn (the runner's screenshots).
  void setCaretPhase(std::optional<bool> on);
  /// The objects with a look near the view of a target of that size, in creation order (what a
  /// frame visits; valid until the next call or draw).
  const std::vector<GameObject*>& looksNearView(World& world, int targetWidth, int targetHeight);
  /// How many look sprites were painted so far (each look once per size).
  uint64_t spritesMade() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace mv
