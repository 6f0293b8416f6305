// LookIndex.cpp
#include "platform/render/LookIndex.h"

#include <algorithm>  // Required for: std::max()
#include <cmath>      // Required for: std::floor()

#include "platform/core/World.h"
#include "platform/render/Shape.h"

namespace mv {

namespace {
// Takes the largest half extent over the object's own shapes, leaving its children out; without a
// shape it is 0. A radius counts 1.25 times: radius 2 with size 4 by 3 gives max(5, 4, 3) * 0.5 =
// 2.5.
float reachOf(const GameObject& o) {
  float r = 0;
  for (const auto& c : o.components())
    if (const auto* s = dynamic_cast<const Shape*>(c.get()))
      r = std::max(r, std::max({s->radius * 2.5f, s->size.x, s->size.y}) * 0.5f);
  return r;
}
}  // namespace

int64_t LookIndex::keyOf(float x, float y) const {
  const auto cx = static_cast<int32_t>(std::floor(x / cell_));
  const auto cy = static_cast<int32_t>(std::floor(y / cell_));
  // Going through uint32_t keeps a negative cy from spreading its sign bits over cx: cell (-1, 1)
  // becomes 0xFFFFFFFF00000001.
  return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(cx)) << 32) | static_cast<uint32_t>(cy));
}

void LookIndex::remove(uint64_t id) {
  auto it = where_.find(id);
  if (it == where_.end()) return;
  auto cell = cells_.find(it->second.key);
  std::vector<ObjectId>& v = cell->second;
  const uint32_t i = it->second.index;
  // The last id fills the hole, so its recorded slot must follow, or a later removal would take
  // out the wrong entry.
  if (i + 1 != v.size()) {
    v[i] = v.back();
    where_[v[i].packed()].index = i;
  }
  v.pop_back();
  if (v.empty()) cells_.erase(cell);
  where_.erase(it);
}

void LookIndex::place(GameObject& o) {
  const Vec3 p = o.transform().position();
  const int64_t key = keyOf(p.x, p.y);
  const uint64_t id = o.id().packed();
  if (auto it = where_.find(id); it != where_.end()) {
    if (it->second.key == key) return;
    remove(id);
  }
  std::vector<ObjectId>& v = cells_[key];
  // The size is read before the push, so it is the slot the id is about to get.
  where_[id] = {key, static_cast<uint32_t>(v.size())};
  v.push_back(o.id());
  reach_ = std::max(reach_, reachOf(o));
}

void LookIndex::placeTree(GameObject& o) {
  // An object that was never indexed is passed over, but its children are still visited.
  if (where_.count(o.id().packed())) place(o);
  for (GameObject* c : o.children()) placeTree(*c);
}

void LookIndex::rebuild(World& world) {
  ++rebuilds_;
  cells_.clear();
  where_.clear();
  reach_ = 0;
  world_ = &world;
  token_ = world.watchMoves();
  lastSeq_ = 0;
  for (GameObject* o : world.objectsOfType(world.registry().find<Shape>())) {
    if (o->destroyed()) continue;
    place(*o);
    lastSeq_ = std::max(lastSeq_, o->sequence());
  }
}

void LookIndex::sync(World& world) {
  moved_.clear();
  // A different world short-circuits here, so the old token is never used on it.
  if (&world != world_ || !world.takeMoved(token_, moved_)) {
    rebuild(world);
    return;
  }
  // made since the last look: the list is in creation order, so they are at its end
  const ObjectList& looks = world.objectsOfType(world.registry().find<Shape>());
  // Walks back over the new objects only: with lastSeq_ 40 and sequences 39, 40, 43, 44 it stops
  // at 43.
  std::size_t from = looks.size();
  while (from > 0 && looks[from - 1]->sequence() > lastSeq_) --from;
  for (std::size_t i = from; i < looks.size(); ++i)
    if (!looks[i]->destroyed()) place(*looks[i]);
  if (!looks.empty()) lastSeq_ = std::max(lastSeq_, looks.back()->sequence());
  // Runs after the additions, so a new object that also moved is already known to placeTree.
  for (ObjectId id : moved_)
    if (GameObject* o = world.get(id); o && !o->destroyed()) placeTree(*o);
}

void LookIndex::query(World& world, float x0, float y0, float x1, float y1, std::vector<GameObject*>& out) {
  x0 -= reach_;
  y0 -= reach_;
  x1 += reach_;
  y1 += reach_;
  const auto cx0 = static_cast<int32_t>(std::floor(x0 / cell_)), cx1 = static_cast<int32_t>(std::floor(x1 / cell_));
  const auto cy0 = static_cast<int32_t>(std::floor(y0 / cell_)), cy1 = static_cast<int32_t>(std::floor(y1 / cell_));
  std::vector<uint64_t> gone;
  for (int32_t cx = cx0; cx <= cx1; ++cx)
    for (int32_t cy = cy0; cy <= cy1; ++cy) {
      // Asking for the cell's middle keeps rounding at an edge from naming its neighbour.
      auto it = cells_.find(keyOf((static_cast<float>(cx) + 0.5f) * cell_, (static_cast<float>(cy) + 0.5f) * cell_));
      if (it == cells_.end()) continue;
      for (ObjectId id : it->second) {
        GameObject* o = world.get(id);
        if (!o || o->destroyed()) {
          // Removal waits until the loops end, because remove reorders the list being walked and
          // may erase its cell.
          gone.push_back(id.packed());
          continue;
        }
        const Vec3 p = o->transform().position();
        // Cells overhang the widened rectangle: with cell 16 and x from -3, cell -1 also holds an
        // object at -5, which is dropped here.
        if (p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1) out.push_back(o);
      }
    }
  for (uint64_t id : gone) remove(id);
}

}  // namespace mv
