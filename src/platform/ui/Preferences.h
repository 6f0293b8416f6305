// Preferences.h — what the player chose on the settings panel: the music's and the effects'
// volume, the sound on or off (the same switch as the M key), fullscreen, and whether reminders
// are delivered. A service the front end hands to the world, as it does the sounds: the menu's
// view reads and changes the values, the front end watches them and applies them (the sound
// device, the window, the notification backend). Headless nobody watches: it only holds values.
#pragma once

#include <functional>  // Required for: std::function

namespace mv {

class Preferences {
 public:
  /// Volumes are whole percent from 0 to 100; the panel steps them by kVolumeStep.
  static constexpr int kVolumeStep = 10;

  struct Values {
    int musicVolume = 100;    ///< percent
    int effectsVolume = 100;  ///< percent
    bool muted = false;       ///< all sound off (M, the crossed speaker)
    bool fullscreen = false;
    bool reminders = true;    ///< the return reminders are delivered
    bool operator==(const Values&) const = default;
  };

  const Values& values() const { return values_; }
  /// Replaces every value at once (the front end, from what it remembered); clamps volumes.
  void set(Values v);
  void setMusicVolume(int percent);  ///< clamped to 0..100
  void setEffectsVolume(int percent);
  void setMuted(bool muted);
  void setFullscreen(bool on);
  void setReminders(bool on);

  /// Whether this front end can switch to fullscreen itself (a desktop window can; a page
  /// leaves it to the browser). The panel shows the row only where it does something.
  bool fullscreenOffered() const { return fullscreenOffered_; }
  void offerFullscreen(bool offered) { fullscreenOffered_ = offered; }

  /// Called after every change that changed something, with the values as they are now
  /// (one watcher: the front end; set again to replace it, empty to stop).
  void watch(std::function<void(const Values&)> watcher) { watcher_ = std::move(watcher); }

 private:
  void changed(const Values& before);
  Values values_;
  bool fullscreenOffered_ = true;
  std::function<void(const Values&)> watcher_;
};

}  // namespace mv
