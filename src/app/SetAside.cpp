// SetAside.cpp
#include "app/SetAside.h"

#include <string>  // Required for: std::to_string()

namespace mv {

SetAsideResult setAside(const std::filesystem::path& file) {
  namespace fs = std::filesystem;
  SetAsideResult result;
  for (int n = 1; n < 100; ++n) {
    fs::path p = file;
    p += n == 1 ? ".bad" : ".bad" + std::to_string(n);
    std::error_code ec;
    // The link itself is checked, not its target: a dangling symlink counts as taken, where the
    // rename could replace it.
    if (fs::exists(fs::symlink_status(p, ec))) continue;
    fs::rename(file, p, result.error);
    if (!result.error) result.to = p;
    // A failed rename ends the search too; no later name is tried.
    return result;
  }
  return result;
}

}  // namespace mv
