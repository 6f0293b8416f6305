// Game.h — one running game: the reflection table, the assets, the save store and the world,
// put together the same way for the window, the headless runner, the demo and the benchmarks.
#pragma once

#include <filesystem>  // Required for: std::filesystem::path
#include <functional>  // Required for: std::function
#include <memory>      // Required for: std::unique_ptr
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/UserSettings.h"
#include "platform/Platform.h"
#include "platform/audio/Sounds.h"
#include "platform/notify/Notifications.h"
#include "platform/ui/Preferences.h"

namespace mv {

/// Prints one problem the player must know on standard error: "morvalon: TEXT", one line.
void printProblem(std::string_view text);

struct GameOptions {
  std::filesystem::path assets;              ///< the assets folder
  std::optional<std::filesystem::path> save; ///< save file; none = memory only
  uint64_t seed = 0x6d6f7276616c6f6eULL;     ///< random source
  std::optional<std::filesystem::path> logFile;
  bool echoLog = false;                      ///< mirror the debug log to stderr
  /// The user's settings, laid over assets/config.json; none: the assets' settings alone.
  std::optional<std::filesystem::path> userSettings;
  /// Deliver notifications through the desktop (and keep them in the save file); otherwise they
  /// are only recorded (the headless runner).
  bool desktopNotifications = false;
  /// The front end's sound output (the sound device); not owned, it must outlive the game.
  /// None: the game keeps a silent, recording one (the headless runner, tests).
  Sounds* sounds = nullptr;
  /// Where the problems the player must know go besides the screen, one text each (the save
  /// moved aside, a save that cannot be written, ...): standard error unless a caller (a test)
  /// takes them. Also told when no world shows them (while quitting).
  std::function<void(std::string_view)> problems = printProblem;
};

class Game {
 public:
  explicit Game(GameOptions options);
  ~Game();

  /// Opens the store, builds the world and loads `scene`; false with `error` if it cannot.
  /// The save's problems from opening it are told once the world exists, on screen and to
  /// GameOptions::problems; later ones as they happen.
  bool boot(const std::string& scene, std::string& error);
  /// A clean end: the world goes, the store commits and closes.
  void quit();
  /// Before a clean end: writes the save now; false when progress could not be written (a
  /// full disk), so the front end can offer to try again before it quits.
  bool saveNow() { return !store_ || store_->saveNow(); }
  /// Where the game saves; empty when it keeps everything in memory.
  std::filesystem::path saveFile() const { return options_.save.value_or(std::filesystem::path()); }
  /// An abrupt end: only what the last completed frame committed survives.
  void crash();
  bool running() const { return world_ != nullptr; }

  World& world() { return *world_; }
  Registry& registry() { return registry_; }
  Assets& assets() { return *assets_; }
  Log& log() { return log_; }
  SaveStore& store() { return *store_; }
  Notifications& notifications() { return *notifications_; }
  /// The sounds the world plays on: the front end's, else the game's own recording ones.
  Sounds& sounds() { return options_.sounds ? *options_.sounds : *ownSounds_; }
  /// What the player chose on the settings panel; the front end watches and applies it (headless
  /// nobody does: the values are only held). Lives as long as the game, across boots.
  Preferences& preferences() { return preferences_; }

 private:
  GameOptions options_;
  Registry registry_;
  Log log_;
  std::unique_ptr<Assets> assets_;
  std::unique_ptr<SaveStore> store_;
  std::unique_ptr<Notifications> notifications_;
  std::unique_ptr<Sounds> ownSounds_;
  Preferences preferences_;
  std::unique_ptr<World> world_;
  // The store tells its problems while it opens, before the world that shows them exists.
  bool holdProblems_ = false;
  std::vector<std::string> heldProblems_;

  void tellSaveProblem(const SaveProblem& problem);
};

/// Where the assets are: $MORVALON_ASSETS, else those of an installed program
/// (PREFIX/share/morvalon/assets for PREFIX/bin/morvalon, found through /proc/self/exe), else
/// ./assets, else the folder the build knows.
std::filesystem::path defaultAssetsFolder();
/// World settings read from the config ("physics": {"activeRadius", "unitsPerMeter", "gravity"}).
bool readWorldSettings(const Value& config, WorldSettings& out, std::string& error);
/// assets/config.json with the user's settings file (when given and present) merged over it,
/// checked; false with `error` naming the file and the setting. A user's file that is damaged
/// or cannot be read is not used (a damaged one is set aside): what became of it is in `read`.
bool readConfig(Assets& assets, const std::optional<std::filesystem::path>& user, Value& out,
                std::string& error, UserSettings* read = nullptr);
/// The user's settings (`text`, shown in messages as `shown`) merged over `config`; false with
/// `error` if they are not a JSON object.
bool mergeUserSettings(Value& config, const std::string& text, const std::string& shown, std::string& error);
/// What every merged config must hold (both reward codes, different); false with `error`.
bool checkConfig(const Value& config, std::string& error);
/// $XDG_CONFIG_HOME/morvalon/settings.json, else ~/.config/morvalon/settings.json (~: homeFolder()).
std::filesystem::path defaultUserSettings();

}  // namespace mv
