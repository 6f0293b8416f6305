// TestWorld.h — a small world for engine tests: memory store, a temporary assets folder that
// a test fills with scene and template files, and a frame helper on the exact 60 fps clock.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "game/GameComponents.h"
#include "support/Files.h"
#include "platform/EngineComponents.h"
#include "platform/Platform.h"

namespace mv::test {

/// Registers engine and game components plus whatever a test adds, builds the world lazily.
class TestWorld {
 public:
  TestWorld() {
    registerEngineComponents(registry);
    registerGameComponents(registry);
  }
  World& world() {
    if (!world_) {
      assets_ = std::make_unique<Assets>(dir.path(), registry);
      store_ = SaveStore::memory();
      world_ = std::make_unique<World>(registry, *assets_, *store_, log, settings);
    }
    return *world_;
  }
  /// Runs `n` frames of exactly 1/60 s each (cumulative, so 60 frames are exactly 1 s).
  void frames(int n) {
    for (int i = 0; i < n; ++i) world().frame(clock_.next());
  }
  void scene(const std::string& name, const std::string& json) { dir.write("scenes/" + name + ".json", json); }
  void templ(const std::string& name, const std::string& json) { dir.write("templates/" + name + ".json", json); }
  bool load(const std::string& name) {
    std::string err;
    bool ok = world().loadSceneNow(name, err);
    lastError = err;
    return ok;
  }
  SaveStore& store() {
    world();
    return *store_;
  }

  TempDir dir;
  Registry registry;
  Log log;
  WorldSettings settings;
  std::string lastError;

 private:
  std::unique_ptr<Assets> assets_;
  std::unique_ptr<SaveStore> store_;
  std::unique_ptr<World> world_;
  FixedRateClock clock_{60};
};

/// Records the hooks it sees into a shared journal: "<object>.<hook>".
inline std::vector<std::string>& journal() {
  static std::vector<std::string> j;
  return j;
}

}  // namespace mv::test
