// WindowState.h — what the window remembers between starts (its size, place, fullscreen, the
// mute switch and the rest of the settings panel: the volumes and the reminders) in a small
// JSON file, and where the window opens: no SDL here, so the choices
// are plain functions of the displays' rectangles.
#pragma once

#include <filesystem>   // Required for: std::filesystem::path
#include <functional>   // Required for: std::function
#include <optional>     // Required for: std::optional
#include <string>       // Required for: std::string
#include <string_view>  // Required for: std::string_view
#include <vector>       // Required for: std::vector

namespace mv {

/// A rectangle in screen coordinates (the desktop's, across all displays).
struct ScreenRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const ScreenRect&) const = default;
};

struct ScreenPoint {
  int x = 0, y = 0;
  bool operator==(const ScreenPoint&) const = default;
};

struct ScreenSize {
  int w = 0, h = 0;
  bool operator==(const ScreenSize&) const = default;
};

/// One display: all of it, and the part a window may cover (without the desktop's panels).
struct DisplayArea {
  ScreenRect bounds;
  ScreenRect usable;
};

/// The window as it was when it last closed. The size and place are the windowed ones, also
/// when it closed in fullscreen, so leaving fullscreen finds them again; the place is the
/// window's inside (where its picture starts), not the frame a window manager puts round it.
struct WindowState {
  int width = 0, height = 0;           ///< 0: nothing remembered, the window gets its default size
  std::optional<ScreenPoint> position;  ///< none: centred
  bool fullscreen = false;
  bool muted = false;
  // The settings panel's other rows; a file from before them has none and gets these.
  int musicVolume = 100;    ///< percent, 0..100
  int effectsVolume = 100;  ///< percent, 0..100
  bool reminders = true;
  bool operator==(const WindowState&) const = default;
};

/// The largest play-area size the window starts at, and the smallest a fitted one gets (on a
/// display too small for anything sensible).
inline constexpr int kWindowWidth = 540, kWindowHeight = 960;
inline constexpr int kMinWindowWidth = 90, kMinWindowHeight = 160;
/// The smallest window a player can shrink it to: every panel's smallest lines (14 units, the
/// controls panel) are still 7 pixels tall there. Below it they cannot be read.
inline constexpr int kPlayableWidth = 270, kPlayableHeight = 480;
/// Room kept above the window for the title bar the desktop adds (not known before it exists).
inline constexpr int kTitleBarRoom = 40;
/// Sizes and places beyond these are no window of this game.
inline constexpr int kMaxWindowSide = 100000, kMaxWindowCoordinate = 1000000;

/// $XDG_STATE_HOME/morvalon/window.json, else ~/.local/state/morvalon/window.json (~: homeFolder()).
std::filesystem::path windowStateFile();

/// The file's text: the fields one to a line, the position only when there is one.
std::string windowStateText(const WindowState& state);
/// Reads the file's text (named `shown` in messages); false with `error` naming `shown` and the
/// field at fault. Every field must be there (the position may be left out as a pair) with its
/// type and in its range, and no other field; `out` is left alone on error.
bool parseWindowState(const std::string& text, const std::string& shown, WindowState& out, std::string& error);

/// What loadWindowState() found.
struct LoadedWindowState {
  WindowState state;
  /// Whether saving may replace the file: not when it exists but could not be read (it is left
  /// as it is, for whoever can read it).
  bool writable = true;
  /// What the player is told of a file that could not be used, in the game's words (on screen
  /// and on standard error); empty when there was nothing to tell.
  std::string forPlayer;
};

/// The remembered state; the defaults when there is no file. A file that cannot be read or
/// is not a valid state is said in one line on `warn` naming it and the field at fault (a
/// malformed one is moved aside first, to window.json.bad, so nothing is lost), and in the
/// game's words in `forPlayer`; the defaults are used.
LoadedWindowState loadWindowState(const std::filesystem::path& file, const std::function<void(std::string_view)>& warn);
/// Writes the state, making the folders on the way; replaces the file whole (a new file renamed
/// over the old), so a crash leaves the old one or the new one. False with `error` on failure.
bool saveWindowState(const std::filesystem::path& file, const WindowState& state, std::string& error);

/// The largest 9:16 size (whole multiples of 9×16, so the play area fills it exactly) that fits
/// `usable` with `titleBar` pixels kept above it, at most 540×960, at least 90×160.
ScreenSize fitPlayArea(const ScreenRect& usable, int titleBar = kTitleBarRoom);

/// The smallest size the player can give the window on a display with this usable area:
/// kPlayableWidth×kPlayableHeight, or the fitted size where the display is too small for that
/// (the whole window stays on screen).
ScreenSize minimumWindowSize(const ScreenRect& usable, int titleBar = kTitleBarRoom);

/// Where and how big the window opens.
struct WindowPlacement {
  int width = kWindowWidth, height = kWindowHeight;
  std::optional<ScreenPoint> position;  ///< none: centred on `display`
  int display = 0;                      ///< index into the displays
  bool operator==(const WindowPlacement&) const = default;
};

/// The remembered size at the remembered place, when that place shows at least a good part of
/// the window (100 pixels each way, or all of it when it is smaller) on one of `displays`; else
/// centred on the first display. A remembered size that does not fit the usable area of its
/// display (a smaller screen now) gives way to that display's fitted size; nothing remembered
/// gets the fitted size too; one below minimumWindowSize() grows to it. With no displays known,
/// 540×960 centred.
WindowPlacement placeWindow(const WindowState& remembered, const std::vector<DisplayArea>& displays);

}  // namespace mv
