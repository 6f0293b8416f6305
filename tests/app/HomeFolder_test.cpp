// The player's files — the save, the settings file, the window's state — lie under one home,
// whatever the environment says of HOME: without it (a service, `env -i`) they must not scatter
// between the password database's home and the working folder.
#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include "app/Game.h"
#include "app/desktop/WindowState.h"
#include "platform/base/HomeFolder.h"
#include "support/EnvVar.h"

namespace mv {
namespace {

TEST(HomeFolder, TheSaveTheSettingsAndTheWindowStateShareOneHome) {
  const passwd* user = getpwuid(getuid());
  ASSERT_NE(user, nullptr);
  const std::filesystem::path database = user->pw_dir;
  test::EnvVar data("XDG_DATA_HOME", nullptr), config("XDG_CONFIG_HOME", nullptr), state("XDG_STATE_HOME", nullptr);
  const struct {
    const char* name;
    const char* home;  // none: unset
    std::filesystem::path expected;
  } cases[] = {
      {"HOME set", "/home/someone", "/home/someone"},
      {"HOME unset", nullptr, database},
      {"HOME empty", "", database},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::EnvVar home("HOME", c.home);
    EXPECT_EQ(homeFolder(), c.expected);
    EXPECT_EQ(SaveStore::defaultLocation(), c.expected / ".local/share/morvalon/save.db");
    EXPECT_EQ(defaultUserSettings(), c.expected / ".config/morvalon/settings.json");
    EXPECT_EQ(windowStateFile(), c.expected / ".local/state/morvalon/window.json");
  }
}

}  // namespace
}  // namespace mv
