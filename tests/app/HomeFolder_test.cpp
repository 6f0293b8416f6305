// The player's files — the save, the settings file, the window's state — lie under one home,
// whatever the environment says of HOME: without it (a service, `env -i`) they must not scatter
// between the password database's home and the working folder.
#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "app/Game.h"
#include "app/HomeFolder.h"
#include "app/WindowState.h"

namespace mv {
namespace {

/// Sets (or with none, unsets) an environment variable for the life of the object.
class EnvVar {
 public:
  EnvVar(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* was = std::getenv(name)) was_ = was;
    if (value) ::setenv(name, value->c_str(), 1);
    else ::unsetenv(name);
  }
  ~EnvVar() {
    if (was_) ::setenv(name_, was_->c_str(), 1);
    else ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> was_;
};

TEST(HomeFolder, TheSaveTheSettingsAndTheWindowStateShareOneHome) {
  const passwd* user = getpwuid(getuid());
  ASSERT_NE(user, nullptr);
  const std::filesystem::path database = user->pw_dir;
  EnvVar data("XDG_DATA_HOME", std::nullopt), config("XDG_CONFIG_HOME", std::nullopt),
      state("XDG_STATE_HOME", std::nullopt);
  const struct {
    const char* name;
    std::optional<std::string> home;
    std::filesystem::path expected;
  } cases[] = {
      {"HOME set", "/home/someone", "/home/someone"},
      {"HOME unset", std::nullopt, database},
      {"HOME empty", "", database},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EnvVar home("HOME", c.home);
    EXPECT_EQ(homeFolder(), c.expected);
    EXPECT_EQ(SaveStore::defaultLocation(), c.expected / ".local/share/morvalon/save.db");
    EXPECT_EQ(defaultUserSettings(), c.expected / ".config/morvalon/settings.json");
    EXPECT_EQ(windowStateFile(), c.expected / ".local/state/morvalon/window.json");
  }
}

}  // namespace
}  // namespace mv
