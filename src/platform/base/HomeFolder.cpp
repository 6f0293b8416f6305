// HomeFolder.cpp — POSIX getpwuid() for a home without $HOME.
#include "platform/base/HomeFolder.h"

#include <pwd.h>     // Required for: getpwuid()
#include <unistd.h>  // Required for: getuid()

#include <cstdlib>  // Required for: std::getenv()

namespace mv {

std::filesystem::path homeFolder() {
  if (const char* env = std::getenv("HOME"); env != nullptr && *env != '\0') return env;
  if (const passwd* user = getpwuid(getuid()); user != nullptr && user->pw_dir != nullptr) return user->pw_dir;
  return {};
}

}  // namespace mv
