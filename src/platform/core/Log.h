// Log.h — the debug log: plain text lines, kept in memory and, on request, also in a file.
// The game writes some values every frame, so a line costs a copy into a reused slot and,
// with a file, one buffered write; nothing here allocates once the ring is warm.
#pragma once

#include <array>          // Required for: std::array
#include <cstdint>        // Required for: uint32_t
#include <cstdio>         // Required for: FILE
#include <filesystem>     // Required for: std::filesystem::path
#include <string>         // Required for: std::string
#include <string_view>    // Required for: std::string_view
#include <vector>         // Required for: std::vector

#include "platform/base/KeyHash.h"
#include "platform/base/GrowingMap.h"

namespace mv {

class Log {
 public:
  explicit Log(std::size_t ringCapacity = 4096);
  ~Log();
  Log(const Log&) = delete;
  Log& operator=(const Log&) = delete;

  /// Appends one line (no trailing newline expected).
  void write(std::string_view line);
  /// Writes `line` only the first time `site` asks; the engine's warnings use this so a
  /// warning raised every frame costs one line, not one per frame.
  void warnOnce(std::string_view site, std::string_view line);

  /// Also appends every line to this file from now on; returns false (and logs why) if it
  /// cannot be opened.
  bool openFile(const std::filesystem::path& file);
  /// Whether lines can be appended to `file` (made if missing, nothing written): false with the
  /// system's reason in `why` for a folder, a missing folder, a full disk, no permission. A
  /// program asked for a log file finds out before it runs, not in the middle of its run.
  static bool writable(const std::filesystem::path& file, std::string& why);
  /// Pushes buffered file output to the operating system.
  void flush();

  /// Lines written since the last drain(), oldest first, at most the ring's capacity; older
  /// ones are counted in `dropped`.
  std::vector<std::string> drain(std::size_t* dropped = nullptr);
  /// Whether a line equal to `line` was written since the last drain(), even if it has
  /// already left the ring.
  bool containsSinceDrain(std::string_view line) const;
  /// Total lines ever written.
  std::size_t total() const { return total_; }
  /// Mirror every line to standard error as well (the interactive game does this).
  void setEcho(bool echo) { echo_ = echo; }

 private:
  struct Seen {};
  // A line of the ring: short ones (nearly all) in place, copied without touching the heap or
  // std::string's general assignment; longer ones in `spill`.
  struct RingLine {
    static constexpr std::size_t kInPlace = 40;
    uint32_t size = 0;
    char inPlace[kInPlace];
    std::string spill;
    void assign(std::string_view line);
    std::string text() const { return size <= kInPlace ? std::string(inPlace, size) : spill; }
  };
  std::vector<RingLine> ring_;
  std::size_t head_ = 0;        // next slot to write
  std::size_t sinceDrain_ = 0;  // lines written since the last drain
  std::size_t total_ = 0;
  // grows by a line at a time for hours (a value logged each frame) and never rehashes it all at once
  GrowingMap<std::string, Seen, KeyHash> seenSinceDrain_;
  // The last few lines filed there: the lines written every frame (a speed, a count) are met
  // here and cost a compare instead of a hash probe.
  std::array<std::string, 4> recentSeen_;
  std::size_t recentCount_ = 0, recentNext_ = 0;
  void noteSeen(std::string_view line);
  KeySet warnedSites_;
  std::FILE* file_ = nullptr;
  bool echo_ = false;
};

}  // namespace mv
