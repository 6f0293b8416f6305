// UserSettings.h — the player's own settings file (settings.json), laid over the game's
// config.json. A player writes it by hand, so it may be damaged: then the game starts on its own
// settings, the file is set aside (settings.json.bad, .bad2, …) with every byte kept, and the
// player is told. A file that cannot be read at all (a folder, no permission) is told and left as
// it is. Only the game's own config.json being bad stops the game.
#pragma once

#include <filesystem>  // Required for: std::filesystem::path
#include <string>      // Required for: std::string

#include "platform/core/Value.h"

namespace mv {

/// What became of the player's settings file.
struct UserSettings {
  Value values;          ///< the file's object; null when there is none or it is not used
  std::string forPlayer; ///< the problem in the game's words (on screen, standard error); empty: none
  std::string forLog;    ///< the same with the reason, for the debug log
};

/// The settings file's text (named `shown` in messages) as the object it must be; false with
/// `error` naming `shown` when it is not JSON, nests too deep or is no object.
bool parseUserSettings(const std::string& text, const std::string& shown, Value& out, std::string& error);

/// Reads `file`: nothing when it does not exist; its object when it holds one; otherwise the
/// problem, the file set aside when it is damaged (not JSON, nested too deep, not an object).
UserSettings readUserSettings(const std::filesystem::path& file);

}  // namespace mv
