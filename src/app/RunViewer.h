// RunViewer.h — something that shows the frames of a run as they are played: the headless
// runner's `--window`. The runner only knows this much of it; the program hands it the window.
#pragma once

#include <functional>  // Required for: std::function
#include <iosfwd>      // Required for: std::ostream
#include <memory>      // Required for: std::unique_ptr

namespace mv {

class World;

/// Shows frames of a world someone else runs.
class RunViewer {
 public:
  virtual ~RunViewer() = default;
  /// Draws and shows the world's current frame; `dt` ages the trails and the effects.
  virtual void show(World& world, float dt) = 0;
  /// Plays the effects of the cues the world holds (the runner's --effects).
  virtual void takeCues(World&) {}
};

/// Opens a viewer; null (after one line on `out` saying why) when none can be shown.
using RunViewerOpener = std::function<std::unique_ptr<RunViewer>(std::ostream& out)>;

}  // namespace mv
