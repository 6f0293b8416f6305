// WindowState.cpp
#include "app/desktop/WindowState.h"

#include <unistd.h>  // Required for: getpid() (a private name for the file being written)

#include <algorithm>  // Required for: std::min(), std::max()
#include <cerrno>
#include <cstdlib>    // Required for: std::getenv()
#include <cstring>    // Required for: std::strerror()
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>  // Required for: nlohmann::ordered_json (writing the file)

#include "platform/base/HomeFolder.h"
#include "app/SetAside.h"
#include "platform/core/Value.h"  // Required for: parseJsonText()

namespace mv {

namespace fs = std::filesystem;

namespace {

// Turns the remembered window state into JSON text and back, keeps it in one file, and works out
// from the displays' rectangles where the window opens. loadWindowState() passes the file's text
// to parseWindowState() and falls back to the defaults when either step fails; its `writable` flag
// says whether a later save may replace the file. saveWindowState() goes the other way with
// windowStateText(). placeWindow() uses only its arguments, with overlap(), minimumWindowSize()
// and fitPlayArea() as its steps. A field added to windowStateText() must also be listed in
// kFields, or the next start rejects the file as having an unknown field.
constexpr const char* kFields[] = {"width",       "height",        "x",        "y", "fullscreen", "muted",
                                   "musicVolume", "effectsVolume", "reminders"};

/// A value as the message shows it, cut short when it is long.
std::string shownValue(const Value& v) {
  std::string s = detail::jsonText(v);
  // 41 bytes or more become the first 37 and three dots, so a shown value is never longer than 40.
  if (s.size() > 40) s = s.substr(0, 37) + "...";
  return s;
}

// Both ends of the range are allowed. `out` is written only when the value passes, so a refused
// one leaves the default in place.
bool wholeNumber(const Value& doc, const char* name, int low, int high, const std::string& shown, int& out,
                 std::string& error) {
  const Value& v = doc[name];
  // The type is tested first, so the range comparison only ever sees an integer.
  if (!v.isInteger() || v.asInt64() < low || v.asInt64() > high) {
    error = shown + ": \"" + name + "\" must be a whole number from " + std::to_string(low) + " to " +
            std::to_string(high) + ", not " + shownValue(v);
    return false;
  }
  out = static_cast<int>(v.asInt64());
  return true;
}

bool flag(const Value& doc, const char* name, const std::string& shown, bool& out, std::string& error) {
  const Value& v = doc[name];
  if (!v.isBoolean()) {
    error = shown + ": \"" + name + "\" must be true or false, not " + shownValue(v);
    return false;
  }
  out = v.asBool();
  return true;
}

// What the player is told the game does instead of using the file.
const char* const kDefaults = " – das Fenster und die Einstellungen beginnen mit ihren Voreinstellungen.";

/// How much of `a` lies on `b`, each way.
ScreenSize overlap(const ScreenRect& a, const ScreenRect& b) {
  // The nearer right edge less the farther left edge: a window at x 1800, 540 wide, on a display
  // from 0 to 1920 gives 1920 - 1800 = 120. Rectangles that lie apart give a negative number.
  const int w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
  const int h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
  // Each side is held at 0 by itself: two negative sides would multiply to a positive area in
  // placeWindow().
  return {std::max(0, w), std::max(0, h)};
}

}  // namespace

fs::path windowStateFile() {
  const char* xdg = std::getenv("XDG_STATE_HOME");
  // Only an absolute path counts; an unset, empty or relative value falls through to the home
  // folder.
  if (xdg && *xdg == '/') return fs::path(xdg) / "morvalon" / "window.json";
  return homeFolder() / ".local" / "state" / "morvalon" / "window.json";
}

std::string windowStateText(const WindowState& state) {
  // The ordered kind keeps the fields in the order they are set here; the plain json type would
  // sort them by name.
  nlohmann::ordered_json j;
  j["width"] = state.width;
  j["height"] = state.height;
  // Both coordinates are written or neither, since parseWindowState() refuses half a position.
  if (state.position) {
    j["x"] = state.position->x;
    j["y"] = state.position->y;
  }
  j["fullscreen"] = state.fullscreen;
  j["muted"] = state.muted;
  j["musicVolume"] = state.musicVolume;
  j["effectsVolume"] = state.effectsVolume;
  j["reminders"] = state.reminders;
  return j.dump(2) + "\n";
}

bool parseWindowState(const std::string& text, const std::string& shown, WindowState& out, std::string& error) {
  Value doc;
  if (!parseJsonText(text, shown, doc, error)) return false;
  if (!doc.isObject()) {
    error = shown + ": not a window state (a JSON object with width, height, fullscreen and muted), but " +
            shownValue(doc);
    return false;
  }
  // Unknown names are looked for before missing ones, so a misspelt "widht" is reported as itself
  // and not as a missing "width".
  for (const auto& [key, value] : doc.members())
    if (std::find(std::begin(kFields), std::end(kFields), key) == std::end(kFields)) {
      error = shown + ": unknown field \"" + key +
              "\" (a window state has width, height, x, y, fullscreen, muted, musicVolume, effectsVolume and "
              "reminders)";
      return false;
    }
  for (const char* needed : {"width", "height", "fullscreen", "muted"})
    if (!doc.contains(needed)) {
      error = shown + ": \"" + needed + "\" is missing";
      return false;
    }
  // Unequal answers mean that exactly one of the two is there; from here on, testing for "x" alone
  // is enough.
  if (doc.contains("x") != doc.contains("y")) {
    error = shown + ": \"" + (doc.contains("x") ? "y" : "x") + "\" is missing (a position has both x and y)";
    return false;
  }
  // Filled on the side and copied to `out` only after the last check, so no failing path leaves a
  // half-read state with the caller.
  WindowState s;
  if (!wholeNumber(doc, "width", 1, kMaxWindowSide, shown, s.width, error) ||
      !wholeNumber(doc, "height", 1, kMaxWindowSide, shown, s.height, error) ||
      !flag(doc, "fullscreen", shown, s.fullscreen, error) || !flag(doc, "muted", shown, s.muted, error))
    return false;
  if (doc.contains("x")) {
    ScreenPoint p;
    if (!wholeNumber(doc, "x", -kMaxWindowCoordinate, kMaxWindowCoordinate, shown, p.x, error) ||
        !wholeNumber(doc, "y", -kMaxWindowCoordinate, kMaxWindowCoordinate, shown, p.y, error))
      return false;
    s.position = p;
  }
  // the settings panel's rows came later: a file without them keeps their defaults
  if ((doc.contains("musicVolume") && !wholeNumber(doc, "musicVolume", 0, 100, shown, s.musicVolume, error)) ||
      (doc.contains("effectsVolume") && !wholeNumber(doc, "effectsVolume", 0, 100, shown, s.effectsVolume, error)) ||
      (doc.contains("reminders") && !flag(doc, "reminders", shown, s.reminders, error)))
    return false;
  out = s;
  return true;
}

LoadedWindowState loadWindowState(const fs::path& file, const std::function<void(std::string_view)>& warn) {
  LoadedWindowState loaded;
  const std::string shown = "window state " + file.string();
  const std::string quoted = "\"" + file.string() + "\"";
  const std::string cannot = "Die gespeicherten Einstellungen " + quoted + " können nicht gelesen werden und bleiben, wie sie sind";
  // The shared way out for a file that exists but gives no text: it warns, clears `writable` so
  // that a later save leaves the file alone, and returns the defaults.
  const auto unreadable = [&](const std::string& why, const std::string& forPlayer) {
    warn(shown + " cannot be read (" + why +
         "); the window opens with its defaults and the file is left as it is");
    loaded.writable = false;
    loaded.forPlayer = forPlayer + kDefaults;
    return loaded;
  };
  std::error_code ec;
  const fs::file_status st = fs::status(file, ec);
  // Asked before `ec`, because a missing file can set the error code too and would then be
  // reported as unreadable.
  if (st.type() == fs::file_type::not_found) return loaded;  // the first start: nothing to remember
  if (ec) return unreadable(ec.message(), cannot);
  if (fs::is_directory(st)) return unreadable("it is a folder", quoted + " ist ein Ordner, keine gespeicherten Einstellungen");
  std::ifstream in(file, std::ios::binary);
  if (!in) return unreadable(std::strerror(errno), cannot);
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return unreadable("read error", cannot);

  std::string error;
  if (parseWindowState(text.str(), shown, loaded.state, error)) return loaded;
  // Moved aside, not overwritten at the next close: whatever was in it is still there to look at.
  const SetAsideResult aside = setAside(file);
  // An empty `to` means the file still has its old name. Saving must then stay off, or the next
  // close would overwrite the only copy.
  if (aside.to.empty()) {
    warn(error + "; the window opens with its defaults and the file is left as it is (it cannot be moved aside" +
         (aside.error ? ": " + aside.error.message() : std::string()) + ")");
    loaded.writable = false;
    loaded.forPlayer = "Die gespeicherten Einstellungen " + quoted + " sind beschädigt und können nicht verschoben werden" + kDefaults;
    return loaded;
  }
  // `writable` stays true here: the damaged file has a new name, so the next save can take the old
  // one.
  warn(error + "; the window opens with its defaults (the file is kept as " + aside.to.string() + ")");
  loaded.forPlayer = "Die gespeicherten Einstellungen " + quoted + " waren beschädigt und liegen jetzt daneben als \"" +
                     aside.to.filename().string() + "\"" + kDefaults;
  return loaded;
}

bool saveWindowState(const fs::path& file, const WindowState& state, std::string& error) {
  std::error_code ec;
  // Folders that already exist are no error, and a bare file name has no parent to make, which
  // leaves `ec` clear.
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
  if (ec) {
    error = "cannot make the folder " + file.parent_path().string() + " (" + ec.message() + ")";
    return false;
  }
  fs::path temp = file;
  // The temporary file lies in the same folder, so the rename stays within one file system; the
  // process number keeps two running games from writing to the same one.
  temp += ".new-" + std::to_string(::getpid());
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) {
      error = "cannot write " + temp.string() + " (" + std::strerror(errno) + ")";
      return false;
    }
    out << windowStateText(state);
    // Closed before the test, because buffered text may only reach the disk here and a full disk
    // would otherwise go unnoticed.
    out.close();
    if (!out) {
      error = "cannot write " + temp.string();
      fs::remove(temp, ec);
      return false;
    }
  }
  fs::rename(temp, file, ec);
  if (ec) {
    error = "cannot replace " + file.string() + " (" + ec.message() + ")";
    // Comes after the message is built, since remove() reuses `ec` and would wipe the reason for
    // the failed rename.
    fs::remove(temp, ec);
    return false;
  }
  return true;
}

ScreenSize fitPlayArea(const ScreenRect& usable, int titleBar) {
  // `k` counts 9×16 blocks. A usable area of 1366×728 gives min(688 / 16, 1366 / 9) = 43, so
  // 387×688; 1920×1040 gives 62, held to 60, so 540×960. The lower limit of 10 holds even where
  // 90×160 does not fit.
  const int k = std::clamp(std::min((usable.h - titleBar) / 16, usable.w / 9), kMinWindowWidth / 9, kWindowWidth / 9);
  return {9 * k, 16 * k};
}

ScreenSize minimumWindowSize(const ScreenRect& usable, int titleBar) {
  const ScreenSize fitted = fitPlayArea(usable, titleBar);
  // On 800×480 the fitted size is 243×432 (27 blocks), which is below 270×480 and so becomes the
  // minimum.
  return {std::min(kPlayableWidth, fitted.w), std::min(kPlayableHeight, fitted.h)};
}

WindowPlacement placeWindow(const WindowState& remembered, const std::vector<DisplayArea>& displays) {
  WindowPlacement p;
  const bool sized = remembered.width > 0 && remembered.height > 0;
  // Also lifts an unremembered 0×0 to 90×160, so `sized` has to be worked out from the original
  // numbers.
  int w = std::max(remembered.width, kMinWindowWidth), h = std::max(remembered.height, kMinWindowHeight);
  if (displays.empty()) {
    // Without displays a remembered size is kept but its place is dropped, as nothing can tell
    // whether that place is visible.
    if (sized) {
      p.width = w;
      p.height = h;
    }
    return p;
  }
  if (sized && remembered.position) {
    const ScreenRect window{remembered.position->x, remembered.position->y, w, h};
    long best = 0;
    for (std::size_t i = 0; i < displays.size(); ++i) {
      const ScreenSize on = overlap(window, displays[i].bounds);
      const long area = static_cast<long>(on.w) * on.h;
      // A 540-wide window needs 100 pixels showing, a 90-wide one all 90. Among displays that
      // pass, the largest shared area wins, and on a tie the earlier display.
      if (on.w >= std::min(w, 100) && on.h >= std::min(h, 100) && area > best) {
        best = area;
        p.display = static_cast<int>(i);
        p.position = remembered.position;
      }
    }
  }
  // `p.display` is still 0 when no display showed enough of the window; the list is not empty
  // here, so the index is valid.
  const DisplayArea& d = displays[static_cast<std::size_t>(p.display)];
  // A display that reports no usable area is taken whole.
  const ScreenRect& usable = d.usable.w > 0 && d.usable.h > 0 ? d.usable : d.bounds;
  const ScreenSize least = minimumWindowSize(usable);
  w = std::max(w, least.w);
  h = std::max(h, least.h);
  // The size is tested after it has grown to the minimum, with 40 pixels for the title bar: on a
  // usable height of 1040 a window may be 1000 tall at most.
  if (sized && w <= usable.w && h + kTitleBarRoom <= usable.h) {
    p.width = w;
    p.height = h;
    return p;
  }
  const ScreenSize fitted = fitPlayArea(usable);
  p.width = fitted.w;
  p.height = fitted.h;
  p.position.reset();  // a new size at the old place could hang off the display: centred instead
  return p;
}

}  // namespace mv
