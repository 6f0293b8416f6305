// SaveLock.cpp — the save's advisory lock. Needs POSIX fcntl (F_OFD_SETLK: a lock of this open
// file description, so a second store in the same process is told apart from this one, and
// closing some other descriptor of the file does not drop it).
#include "platform/save/SaveLock.h"

#include <fcntl.h>   // Required for: open(), fcntl(), F_OFD_SETLK
#include <unistd.h>  // Required for: close()

#include <cerrno>
#include <cstring>  // Required for: std::strerror()
#include <utility>

namespace mv {

std::filesystem::path SaveLock::fileFor(const std::filesystem::path& file) {
  std::filesystem::path lock = file;
  lock += ".lock";
  return lock;
}

SaveLock SaveLock::take(const std::filesystem::path& file) {
  SaveLock out;
#ifdef __EMSCRIPTEN__
  (void)file;
  out.state_ = State::Held;  // one game per tab is the page's rule
#else
  const std::filesystem::path path = fileFor(file);
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    out.reason_ = std::strerror(errno);
    return out;
  }
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  if (::fcntl(fd, F_OFD_SETLK, &lock) == 0) {
    out.fd_ = fd;
    out.state_ = State::Held;
    return out;
  }
  const int error = errno;
  ::close(fd);
  if (error == EAGAIN || error == EACCES) {
    out.state_ = State::TakenByOther;
  } else {
    out.reason_ = std::strerror(error);  // ENOLCK, EINVAL: a file system that keeps no locks
  }
#endif
  return out;
}

SaveLock::~SaveLock() {
  if (fd_ >= 0) ::close(fd_);
}

SaveLock::SaveLock(SaveLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), state_(other.state_), reason_(std::move(other.reason_)) {
  other.state_ = State::Unavailable;
}

SaveLock& SaveLock::operator=(SaveLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    state_ = other.state_;
    reason_ = std::move(other.reason_);
    other.state_ = State::Unavailable;
  }
  return *this;
}

}  // namespace mv
