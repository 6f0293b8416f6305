// LookIndex.h — where the objects with a look (a Shape) are, in a uniform grid, so that a
// frame visits only the cells around the camera however long the laid track has grown.
// It keeps itself current from the world: objects made since the last look are added by
// their creation order, moved ones come from the world's notes of moves, destroyed ones are
// dropped when their cell is next visited. A world it has not seen, or one whose notes it
// missed (another watcher took over), is indexed again from scratch.
#pragma once

#include <cstdint>        // Required for: uint64_t
#include <unordered_map>  // Required for: std::unordered_map
#include <vector>         // Required for: std::vector

#include "platform/core/ObjectTable.h"

namespace mv {

class World;
class GameObject;

class LookIndex {
 public:
  explicit LookIndex(float cellSize = 16.0f) : cell_(cellSize) {}

  /// Brings the index up to date with `world`.
  void sync(World& world);
  /// The live objects with a look whose position (widened by the largest look's reach) lies in
  /// the rectangle, in no particular order. Call `sync` first in the same frame.
  void query(World& world, float x0, float y0, float x1, float y1, std::vector<GameObject*>& out);

  std::size_t size() const { return where_.size(); }
  /// How many full re-indexings it has done (a test and the benchmarks look at this).
  uint64_t rebuilds() const { return rebuilds_; }

 private:
  struct Loc {
    int64_t key;
    uint32_t index;
  };
  int64_t keyOf(float x, float y) const;
  void rebuild(World& world);
  void place(GameObject& o);
  void remove(uint64_t id);
  void placeTree(GameObject& o);

  float cell_;
  float reach_ = 0;  // the largest half extent of any look seen
  const World* world_ = nullptr;
  uint64_t token_ = 0;
  uint64_t lastSeq_ = 0;
  uint64_t rebuilds_ = 0;
  std::unordered_map<int64_t, std::vector<ObjectId>> cells_;
  std::unordered_map<uint64_t, Loc> where_;  // packed id -> cell and slot
  std::vector<ObjectId> moved_;
};

}  // namespace mv
