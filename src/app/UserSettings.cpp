// UserSettings.cpp
#include "app/UserSettings.h"

#include <cerrno>   // Required for: errno
#include <cstring>  // Required for: std::strerror()
#include <fstream>  // Required for: std::ifstream
#include <sstream>  // Required for: std::ostringstream

#include "app/SetAside.h"

namespace mv {

namespace fs = std::filesystem;

namespace {

const char* const kOwnSettings = " – es gelten die Voreinstellungen des Spiels.";

std::string quoted(const fs::path& p) { return "\"" + p.string() + "\""; }

UserSettings unreadable(const fs::path& file, const std::string& forPlayer, const std::string& why) {
  UserSettings u;
  u.forPlayer = forPlayer + kOwnSettings;
  u.forLog = "Settings: " + file.string() + " cannot be read (" + why +
             "); the game's own settings are used and the file is left as it is";
  return u;
}

}  // namespace

bool parseUserSettings(const std::string& text, const std::string& shown, Value& out, std::string& error) {
  Value mine;
  if (!parseJsonText(text, shown, mine, error)) return false;
  if (!mine.isObject()) {
    error = shown + ": must be a JSON object";
    return false;
  }
  out = std::move(mine);
  return true;
}

UserSettings readUserSettings(const fs::path& file) {
  std::error_code ec;
  const fs::file_status st = fs::status(file, ec);
  if (st.type() == fs::file_type::not_found) return {};  // the player wrote none: nothing to lay over
  const std::string cannot = "Deine Einstellungen " + quoted(file) + " können nicht gelesen werden und bleiben, wie sie sind";
  if (ec) return unreadable(file, cannot, ec.message());
  if (fs::is_directory(st)) return unreadable(file, quoted(file) + " ist ein Ordner, keine Einstellungsdatei", "it is a folder");
  std::ifstream in(file, std::ios::binary);
  if (!in) return unreadable(file, cannot, std::strerror(errno));
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return unreadable(file, cannot, "read error");

  UserSettings u;
  std::string error;
  if (parseUserSettings(text.str(), file.string(), u.values, error)) return u;
  // Moved aside, not used and not lost: the player can look at it and mend it.
  const SetAsideResult aside = setAside(file);
  if (aside.to.empty()) {
    u.forPlayer = "Deine Einstellungen " + quoted(file) + " sind beschädigt und können nicht verschoben werden" +
                  kOwnSettings;
    u.forLog = "Settings: " + error + "; the game's own settings are used and the file is left as it is (it cannot be moved aside" +
               (aside.error ? ": " + aside.error.message() : std::string()) + ")";
  } else {
    // the new name beside the old path: the screen has room for one path
    u.forPlayer = "Deine Einstellungen " + quoted(file) + " waren beschädigt und liegen jetzt daneben als " +
                  quoted(aside.to.filename()) + kOwnSettings;
    u.forLog = "Settings: " + error + "; the game's own settings are used (the file is kept as " + aside.to.string() + ")";
  }
  return u;
}

}  // namespace mv
