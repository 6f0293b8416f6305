// Window.h — the game in a desktop window: SDL2 shows the software-rendered frames and turns
// mouse, touch and keys into the game's input.
#pragma once

#include <iosfwd>  // Required for: std::ostream
#include <memory>  // Required for: std::unique_ptr

#include "app/ScenarioRunner.h"

namespace mv {

/// Shows frames of a world someone else runs (the headless runner's `--window`).
class RunViewer {
 public:
  virtual ~RunViewer() = default;
  /// Draws and shows the world's current frame; `dt` ages the trails.
  virtual void show(World& world, float dt) = 0;
};

/// A window for the runner's frames, or null (after one line on `out`) without a display.
std::unique_ptr<RunViewer> openRunViewer(std::ostream& out);

/// Plays in a window until the game or the player quits. Without a display it says so in one
/// line and shows the headless demo instead. Returns the exit status.
int runWindow(const RunnerOptions& options, std::ostream& out);

}  // namespace mv
