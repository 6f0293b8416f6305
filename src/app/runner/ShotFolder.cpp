// ShotFolder.cpp
#include "app/runner/ShotFolder.h"

#include <algorithm>  // Required for: std::mismatch
#include <system_error>

namespace mv {
namespace fs = std::filesystem;

namespace {

/// The path with its links followed as far as they exist, made absolute, without a trailing
/// empty step ("/shots/" is "/shots").
fs::path resolved(const fs::path& p) {
  std::error_code ec;
  if (p.empty()) return fs::current_path(ec);
  fs::path out = fs::weakly_canonical(fs::absolute(p, ec), ec);
  if (ec) out = fs::absolute(p, ec).lexically_normal();
  if (!out.has_filename() && out.has_parent_path() && out != out.root_path()) out = out.parent_path();
  return out;
}

}  // namespace

fs::path shotPath(const fs::path& folder, const std::string& name, std::string& error) {
  const fs::path asked(name);
  const std::string where = resolved(folder).string();
  for (const fs::path& step : asked) {
    if (step == "..") {
      error = "shot refused: " + name + " steps out with \"..\"; pictures are written only inside " + where;
      return {};
    }
  }
  const fs::path target = asked.is_absolute() || folder.empty() ? asked : folder / asked;
  const fs::path base = resolved(folder), real = resolved(target);
  const auto [b, r] = std::mismatch(base.begin(), base.end(), real.begin(), real.end());
  if (b != base.end() || r == real.end()) {
    error = "shot refused: " + name + " lies outside " + where + ", the only folder pictures are written to";
    return {};
  }
  return target;
}

}  // namespace mv
