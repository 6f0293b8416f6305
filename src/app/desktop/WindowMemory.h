// WindowMemory.h — the window's side of what it remembers (WindowState): its windowed size and
// place as they change, fullscreen in and out (back to the windowed size), the inside put back
// where it was once a window manager has framed a new window, and the state file written.
#pragma once

#include <filesystem>  // Required for: std::filesystem::path
#include <optional>    // Required for: std::optional

#include "app/desktop/WindowState.h"

struct SDL_Window;

namespace mv {

class WindowMemory {
 public:
  /// `file` empty: nothing is written. `loaded` is what the file held (and whether it may be
  /// replaced); `placedAt`, where the window was asked to open (its inside), if anywhere.
  WindowMemory(SDL_Window* window, std::filesystem::path file, LoadedWindowState loaded,
               std::optional<ScreenPoint> placedAt);

  /// What is remembered now; the settings' fields are the caller's to keep current.
  WindowState& state() { return state_; }

  bool fullscreen() const;
  /// Into fullscreen (the windowed size and place noted first) or out of it (back to them).
  void setFullscreen(bool on);
  /// Keeps the windowed size and place; in fullscreen or maximised the window's are not the
  /// ones to come back to. The place is the window's inside (SDL's), not the frame round it.
  void noteGeometry();
  /// Once a frame: a window manager puts a new window's frame where the window asked to be, so
  /// its inside lands a border lower and to the right; once the frame is known (some frames
  /// after the window shows) the inside goes back where it was asked to be. Without a frame
  /// after a second, there is nothing to put right.
  void placeInside();
  /// Writes the state file with the window as it is and `muted`; a failure is said once on
  /// standard error.
  void save(bool muted);

 private:
  SDL_Window* window_;
  std::filesystem::path file_;
  bool writable_ = true;
  bool warned_ = false;
  WindowState state_;
  std::optional<ScreenPoint> placeInside_;
  int placeTries_ = 0;
};

}  // namespace mv
