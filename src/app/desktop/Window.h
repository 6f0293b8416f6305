// Window.h — the game in a desktop window: SDL2 shows the software-rendered frames and turns
// mouse, touch and keys into the game's input.
#pragma once

#include <cstdint>     // Required for: uint64_t
#include <iosfwd>      // Required for: std::ostream
#include <memory>      // Required for: std::unique_ptr
#include <string>      // Required for: std::string

#include "app/Options.h"
#include "platform/core/Math.h"
#include "platform/render/Viewport.h"  // Required for: UiBox

struct SDL_Window;

namespace mv {

class Game;
class GameObject;
class Renderer;

/// A booted game in a desktop window. `step()` is one displayed frame: the window's events
/// become the game's input (a mouse's or a finger's press counts where it lets go inside the
/// button it came down on, unless the button presses on the way down), the world runs one frame on the real clock (clamped, so a stall is
/// not a leap), and the frame is drawn and shown — unless its picture is the one on screen
/// already (pictureStamp()), as in a menu or a pause left alone; an exposed, restored or resized
/// window is drawn again. Frames are paced to 60 a second (with vsync: to the display), waiting
/// for events in between. While a text entry has the keyboard (the player clicked it), the keys
/// that type are its text and no command; Escape leaves it, and so does a click elsewhere.
/// The speaker in the top strip's corner is the sound switch, pressed as a button is.
///
/// The window applies the game's Preferences (the settings panel, M, F11) and remembers them
/// with its windowed size and place in windowStateFile(), written when it closes and whenever
/// a setting changes. Losing the focus pauses a running run.
class GameWindow {
 public:
  /// Opens a window for `game`: as it was when it last closed, or, the first time (or when that
  /// no longer fits), at the largest 9:16 size up to 540×960 that fits the display, centred. A
  /// `width`×`height` asked for wins over the remembered size, place and fullscreen (the mute
  /// switch is still remembered). Null (after one line on `out` saying why) when there is no
  /// display; a state file that cannot be used is said in one line on standard error.
  static std::unique_ptr<GameWindow> open(Game& game, std::ostream& out, int width = 0, int height = 0);
  ~GameWindow();
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;

  /// One frame; false once the player closed the window or the game asked to end.
  bool step();
  /// Steps until the window closes or the game ends.
  void run();
  /// Whether frames wait for the display's pace (on by default; a test may turn it off).
  void setPaced(bool paced);
  /// Frames drawn and shown so far (a frame whose picture was already on screen is not).
  uint64_t presentedFrames() const;

  /// Goes back as Escape does (a browser's or a phone's back gesture); false when there was
  /// nowhere to go back to (the main panel).
  bool back();
  /// Lets go of every key and finger held (the page was hidden: their releases never come).
  void letGo();
  /// The next frame is drawn whatever its picture stamp (the page is shown again).
  void redraw();
  /// The button (or text entry) the keys' (Tab, the arrows) or the gamepad's focus is on,
  /// while it can be pressed; null when there is none.
  GameObject* focusedButton();
  /// The text entry under a window point, or null (a page asks before it opens a phone's
  /// keyboard for it).
  GameObject* textEntryAt(Vec2 at);
  /// The whole text of the entry that has the keyboard, as a phone's keyboard typed it; false
  /// when no entry has it.
  bool replaceTyped(const std::string& text);
  /// Enter on a phone's keyboard: what Enter does in the entry that has the keyboard (presses
  /// the entry's `submit` button, the reward code's "Einlösen"); false when no entry has it.
  bool submitTyped();
  /// A steering pad (-1 the left, +1 the right) where the window draws it and a press on it
  /// steers, reference units: on a window taller than 9:16 it reaches down to the bottom edge.
  UiBox steeringPad(int side);
  /// A running run pauses as its pause button would (the window lost the focus, the page was
  /// hidden); in a menu, a paused or a lost run nothing happens.
  void pauseRun();

  SDL_Window* sdlWindow();
  Renderer& renderer();
  /// A point of the reference canvas (origin centre, y up) in window coordinates.
  Vec2 windowPoint(Vec2 ref);
  /// Where a world point shows in the window, through the scene's camera.
  Vec2 windowPointOfWorld(Vec2 point);

  struct Impl;

 private:
  explicit GameWindow(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

/// Plays in a window until the game or the player quits. Without a display it says so in one
/// line and shows the headless demo instead. Returns the exit status.
int runWindow(const ProgramOptions& options, std::ostream& out);

}  // namespace mv
