// Log.cpp — ring of recent lines, the set of distinct lines since the last drain, the file.
#include "platform/core/Log.h"

#include <fcntl.h>   // Required for: open() (Log::writable)
#include <unistd.h>  // Required for: write(), close()

#include <cerrno>   // Required for: errno
#include <cstring>  // Required for: std::strerror(), std::memcpy()

namespace mv {

namespace {
// Past this many distinct lines between two drains we stop remembering new ones: a run that
// logs a fresh value every frame for hours must not grow without bound.
constexpr std::size_t kMaxDistinctLines = 200000;
}  // namespace

Log::Log(std::size_t ringCapacity) : ring_(ringCapacity == 0 ? 1 : ringCapacity) {}

Log::~Log() {
  if (file_) std::fclose(file_);
}

void Log::RingLine::assign(std::string_view line) {
  size = static_cast<uint32_t>(line.size() <= kInPlace ? line.size() : kInPlace + 1);
  if (line.size() <= kInPlace) {
    if (!line.empty()) std::memcpy(inPlace, line.data(), line.size());
  } else {
    spill.assign(line);
  }
}

void Log::write(std::string_view line) {
  ring_[head_].assign(line);
  if (++head_ == ring_.size()) head_ = 0;
  ++sinceDrain_;
  ++total_;
  noteSeen(line);
  if (file_) {
    std::fwrite(line.data(), 1, line.size(), file_);
    std::fputc('\n', file_);
  }
  if (echo_) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
  }
}

void Log::noteSeen(std::string_view line) {
  for (std::size_t i = 0; i < recentCount_; ++i)
    if (recentSeen_[i] == line) return;
  if (seenSinceDrain_.size() >= kMaxDistinctLines) return;
  seenSinceDrain_.insert(line);
  recentSeen_[recentNext_].assign(line);
  recentNext_ = (recentNext_ + 1) % recentSeen_.size();
  if (recentCount_ < recentSeen_.size()) ++recentCount_;
}

void Log::warnOnce(std::string_view site, std::string_view line) {
  if (warnedSites_.contains(site)) return;
  warnedSites_.emplace(site);
  write(line);
}

bool Log::openFile(const std::filesystem::path& file) {
  std::FILE* f = std::fopen(file.c_str(), "a");
  if (!f) {
    write("Log: cannot open log file " + file.string() + ": " + std::strerror(errno));
    return false;
  }
  if (file_) std::fclose(file_);
  file_ = f;
  std::setvbuf(file_, nullptr, _IOFBF, 1 << 16);
  return true;
}

bool Log::writable(const std::filesystem::path& file, std::string& why) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) {
    why = std::strerror(errno);
    return false;
  }
  // A write of nothing still meets what every write would meet (a full device's ENOSPC).
  const bool ok = ::write(fd, "", 0) == 0;
  if (!ok) why = std::strerror(errno);
  ::close(fd);
  return ok;
}

void Log::flush() {
  if (file_) std::fflush(file_);
}

std::vector<std::string> Log::drain(std::size_t* dropped) {
  const std::size_t kept = sinceDrain_ < ring_.size() ? sinceDrain_ : ring_.size();
  if (dropped) *dropped = sinceDrain_ - kept;
  std::vector<std::string> out;
  out.reserve(kept);
  const std::size_t start = (head_ + ring_.size() - kept) % ring_.size();
  for (std::size_t i = 0; i < kept; ++i) out.push_back(ring_[(start + i) % ring_.size()].text());
  sinceDrain_ = 0;
  seenSinceDrain_.clear();
  recentCount_ = recentNext_ = 0;
  return out;
}

bool Log::containsSinceDrain(std::string_view line) const {
  return seenSinceDrain_.contains(line);
}

}  // namespace mv
