// ScenarioRunner.h — the headless runner: plays a scenario script against the real game on a
// simulated clock and checks expectations. Exit status 0: every expectation held; 1: some
// failed; 2: the script or the data could not be run (the message names the line).
#pragma once

#include <chrono>  // Required for: std::chrono::steady_clock

#include <cstddef>  // Required for: std::size_t
#include <cstdint>  // Required for: SIZE_MAX
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <span>  // Required for: std::span
#include <string>
#include <string_view>
#include <vector>

#include "app/Game.h"
#include "app/Options.h"
#include "app/RunViewer.h"
#include "app/runner/ScriptLine.h"

namespace mv {

class Renderer;
class ScenarioRunner;

/// The runner is started with the program's options.
using RunnerOptions = ProgramOptions;

/// One command of the scenario scripts: the runner's table of them is what it runs and what
/// docs/runner.md lists (`morvalon --describe-commands` writes that table).
struct RunnerCommand {
  static constexpr std::size_t kAnyNumber = SIZE_MAX;
  std::string_view name;
  /// How it is written, as its "usage: …" message says it; several forms are separated by " | ".
  std::string_view usage;
  /// How many words may follow the name. A line with fewer or more stops with "usage: " and
  /// `usage` before anything runs; with kAnyNumber the command looks at its words itself.
  std::size_t minArgs = 0, maxArgs = 0;
  std::string_view effect;  ///< what it does, in one line
  void (ScenarioRunner::*run)(const ScriptLine& line) = nullptr;
  bool takesExpected = false;  ///< the line may end in " = EXPECTED" (expect)
};

class ScenarioRunner {
 public:
  /// With `openViewer`, the first boot opens a viewer (`--window`) that shows every frame run.
  ScenarioRunner(RunnerOptions options, std::ostream& out, RunViewerOpener openViewer = nullptr);
  ~ScenarioRunner();

  /// Every command of the scripts, in the order docs/runner.md lists them.
  static std::span<const RunnerCommand> commands();
  /// The command named `name`; null when there is none.
  static const RunnerCommand* findCommand(std::string_view name);

  /// Runs every line of `script`; returns the exit status.
  int run(std::istream& script);

  /// The game, once booted (for tests that drive the runner line by line).
  Game* game() { return game_ && game_->running() ? game_.get() : nullptr; }
  /// Runs one line; false if it could not be run (the message is printed).
  bool runLine(const std::string& line, int lineNo);
  int passed() const { return passed_; }
  int failed() const { return failed_; }

 private:
  void execute(const ScriptLine& l);
  // the commands, one each (see commands())
  void bootCommand(const ScriptLine& l);
  void quitCommand(const ScriptLine& l);
  void crashCommand(const ScriptLine& l);
  void fpsCommand(const ScriptLine& l);
  void framesCommand(const ScriptLine& l);
  void secondsCommand(const ScriptLine& l);
  void keyCommand(const ScriptLine& l);
  void axisCommand(const ScriptLine& l);
  void clickCommand(const ScriptLine& l);
  void typeCommand(const ScriptLine& l);
  void callCommand(const ScriptLine& l);
  void setCommand(const ScriptLine& l);
  void tagCommand(const ScriptLine& l);
  void moveCommand(const ScriptLine& l);
  void spawnCommand(const ScriptLine& l);
  void storeCommand(const ScriptLine& l);
  void clockCommand(const ScriptLine& l);
  void seedCommand(const ScriptLine& l);
  void shotCommand(const ScriptLine& l);
  void printCommand(const ScriptLine& l);
  void expectCommand(const ScriptLine& l);

  void runFrames(long long n);
  /// With --effects: the cues the world holds go to the renderer's effects (and the viewer's).
  void takeCues();
  void honourQuit();
  void makeRenderer();
  GameObject* resolve(const std::string& which);
  std::string value(const std::vector<std::string>& w, std::size_t from);
  std::string fieldValue(const std::string& obj, const std::string& comp, const std::string& field);
  void setField(const std::string& obj, const std::string& comp, const std::string& field, const std::string& text);
  SaveStore& offlineStore();
  void quitGame();
  World& world();
  [[noreturn]] void fail(const std::string& message);

  RunnerOptions options_;
  std::ostream& out_;
  std::filesystem::path savePath_;
  std::filesystem::path tempDir_;
  std::unique_ptr<Game> game_;
  std::unique_ptr<Renderer> renderer_;  // draws `shot`s; made at boot
  RunViewerOpener openViewer_;          // --window: opens viewer_ at the first boot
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
  bool unsaved_ = false;  // a quit found the save's last writes failed: the exit status says so
};

/// Writes docs/runner.md's table of the commands: a row each, its usage (a form to a code span)
/// and its effect.
void describeCommands(std::ostream& out);

/// A scheduled notification as the runner prints it: title="…" text="…" fire=… channel="…".
std::string describeNotification(const ScheduledNotification& n);

/// Glob match with '*' (any run) and '?' (any one character).
bool globMatch(std::string_view pattern, std::string_view text);

}  // namespace mv
