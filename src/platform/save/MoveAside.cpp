// MoveAside.cpp — moving a save file that cannot be read out of the way, keeping every byte.
// Needs POSIX and Linux's renameat2 (falls back to link + unlink where that is not supported).
#include "platform/save/MoveAside.h"

#include <array>
#include <cerrno>
#include <cstdio>    // Required for: renameat2(), RENAME_NOREPLACE
#include <ctime>     // Required for: localtime_r(), strftime()
#include <fcntl.h>   // Required for: AT_FDCWD
#include <unistd.h>  // Required for: link(), unlink()

namespace mv {
namespace fs = std::filesystem;

namespace {

// The files SQLite may keep beside a database; they belong to it and must travel with it, or a
// fresh store at the old name would pick up a stranger's journal.
constexpr std::array<const char*, 3> kCompanions = {"-wal", "-shm", "-journal"};

fs::path withSuffix(const fs::path& p, const char* suffix) {
  fs::path out = p;
  out += suffix;
  return out;
}

std::string timestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

// Renames without ever replacing `to`. EEXIST means the name is taken.
std::error_code moveNoReplace(const fs::path& from, const fs::path& to) {
#ifdef __EMSCRIPTEN__
  // The web build's file system is the program's own (no renameat2, no hard links): nobody
  // else can take the name between the look and the rename.
  std::error_code ec;
  if (fs::exists(fs::symlink_status(to, ec))) return std::make_error_code(std::errc::file_exists);
  if (::rename(from.c_str(), to.c_str()) != 0) return {errno, std::generic_category()};
  return {};
#else
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return {};
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return {errno, std::generic_category()};
  // The filesystem cannot rename exclusively; a hard link fails on an existing name just as well.
  if (::link(from.c_str(), to.c_str()) != 0) return {errno, std::generic_category()};
  if (::unlink(from.c_str()) != 0) {
    const std::error_code failed{errno, std::generic_category()};
    ::unlink(to.c_str());  // the original is still in place; drop the second name again
    return failed;
  }
  return {};
#endif
}

bool nameTaken(const fs::path& candidate) {
  std::error_code ec;
  if (fs::exists(fs::symlink_status(candidate, ec))) return true;
  for (const char* suffix : kCompanions) {
    if (fs::exists(fs::symlink_status(withSuffix(candidate, suffix), ec))) return true;
  }
  return false;
}

}  // namespace

MovedAside moveAside(const fs::path& file) {
  const std::string base = file.string() + ".unreadable-" + timestamp();
  MovedAside out;
  for (int n = 1; n < 10000; ++n) {
    const fs::path candidate = n == 1 ? fs::path(base) : fs::path(base + "-" + std::to_string(n));
    if (nameTaken(candidate)) continue;
    const std::error_code ec = moveNoReplace(file, candidate);
    if (ec == std::errc::file_exists) continue;  // someone took the name just now
    if (ec) {
      out.error = ec;
      return out;
    }
    out.to = candidate;
    break;
  }
  if (out.to.empty()) {
    out.error = std::make_error_code(std::errc::file_exists);
    return out;
  }
  for (const char* suffix : kCompanions) {
    const fs::path companion = withSuffix(file, suffix);
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(companion, ec))) continue;
    if (const std::error_code moved = moveNoReplace(companion, withSuffix(out.to, suffix)); moved) {
      out.error = moved;
    }
  }
  return out;
}

}  // namespace mv
