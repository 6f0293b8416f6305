// PictureStamp.h — a fingerprint of the picture the Renderer would draw of a world now, so that
// the window can leave a picture that did not change on screen instead of drawing it again.
#pragma once

#include <cstdint>  // Required for: uint64_t
#include <vector>   // Required for: std::vector

namespace mv {

class World;
class GameObject;

/// What the window adds to the world's own picture (the Renderer's setters and the target).
struct StampExtras {
  int targetWidth = 0, targetHeight = 0;  ///< the canvas drawn into, pixels
  bool muted = false;                     ///< the sound switch's speaker crossed out
  bool speakerHovered = false;            ///< the sound switch under the mouse
  bool speakerPressed = false;            ///< the sound switch held down by a pointer over it
  const GameObject* focus = nullptr;      ///< the text entry that has the keyboard, or null
  const GameObject* buttonFocus = nullptr;  ///< the button the keyboard's or gamepad's focus is on
  const GameObject* hovered = nullptr;      ///< the button under the mouse
  const GameObject* pressed = nullptr;      ///< the button a mouse or a finger holds down
  bool padLeft = false, padRight = false; ///< the steering pads held
  bool caretOn = false;                   ///< the caret's blink phase (counts only with a focus)
  uint64_t effects = 0;                   ///< what the effects draw (Renderer::effectsStamp)
  /// The looks near the view as the renderer finds them (Renderer::looksNearView), in creation
  /// order; null: every look of the world is checked, which grows with the laid track.
  const std::vector<GameObject*>* looks = nullptr;
};

/// A hash of everything Renderer::draw reads: the first camera, the scene's weather and name
/// (the starfield), the looks near the camera (with their badges' values), the labels, buttons,
/// icons, text entries, backdrops and panels, the steering pads, the banner message and
/// `extras`. The same stamp twice: the same picture. While a trail may show (its particles age
/// on their own) every frame of the world has a stamp of its own; a frame that is not drawn
/// must still age the trails out of view (Renderer::advance()). Reads the world's banner as the
/// Renderer does (World::message()), and allocates nothing that grows.
uint64_t pictureStamp(World& world, const StampExtras& extras);

}  // namespace mv
