// ScenarioRunner.h — the headless runner: plays a scenario script against the real game on a
// simulated clock and checks expectations. Exit status 0: every expectation held; 1: some
// failed; 2: the script or the data could not be run (the message names the line).
#pragma once

#include <chrono>  // Required for: std::chrono::steady_clock

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Game.h"
#include "app/ScriptLine.h"

namespace mv {

class Renderer;
class RunViewer;

struct RunnerOptions {
  std::filesystem::path assets;
  std::optional<std::filesystem::path> save;  ///< none: a fresh temporary save, removed at the end
  std::optional<uint64_t> seed;
  std::optional<std::filesystem::path> logFile;  ///< also write the debug log here
  bool window = false;  ///< also show the frames in a window, when there is a display
};

class ScenarioRunner {
 public:
  ScenarioRunner(RunnerOptions options, std::ostream& out);
  ~ScenarioRunner();

  /// Runs every line of `script`; returns the exit status.
  int run(std::istream& script);

  /// The game, once booted (for tests that drive the runner line by line).
  Game* game() { return game_ && game_->running() ? game_.get() : nullptr; }
  /// Runs one line; false if it could not be run (the message is printed).
  bool runLine(const std::string& line, int lineNo);
  int passed() const { return passed_; }
  int failed() const { return failed_; }

 private:
  struct Failure {};
  bool execute(const ScriptLine& l, int lineNo);
  void runFrames(long long n);
  void honourQuit();
  void makeRenderer();
  GameObject* resolve(const std::string& which);
  std::string value(const std::vector<std::string>& w, std::size_t from);
  std::string fieldValue(const std::string& obj, const std::string& comp, const std::string& field);
  void setField(const std::string& obj, const std::string& comp, const std::string& field, const std::string& text);
  void storeCommand(const std::vector<std::string>& w);
  SaveStore& offlineStore();
  World& world();
  [[noreturn]] void fail(const std::string& message);

  RunnerOptions options_;
  std::ostream& out_;
  std::filesystem::path savePath_;
  std::filesystem::path tempDir_;
  std::unique_ptr<Game> game_;
  std::unique_ptr<Renderer> renderer_;  // draws `shot`s; made at boot
  std::unique_ptr<RunViewer> viewer_;   // --window: the frames as they run
  bool viewerTried_ = false;
  std::unique_ptr<SaveStore> offline_;  // the save, opened while no game runs
  uint64_t seed_;
  std::optional<std::string> pendingClock_;
  FixedRateClock clock_{60};
  bool takesShots_ = false;  // a `shot` was seen: keep a renderer (and its trails) from then on
  std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
  int passed_ = 0;
  int failed_ = 0;
  int line_ = 0;
};

/// A scheduled notification as the runner prints it: title="…" text="…" fire=… channel="…".
std::string describeNotification(const ScheduledNotification& n);

/// Glob match with '*' (any run) and '?' (any one character).
bool globMatch(std::string_view pattern, std::string_view text);

}  // namespace mv
