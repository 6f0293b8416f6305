// World.cpp — the frame, object creation and destruction, the lookup indices, scene loads.
#include "platform/core/World.h"

#include <algorithm>  // Required for: std::lower_bound(), std::min()
#include <atomic>     // Required for: std::atomic
#include <cstdlib>    // Required for: std::malloc(), std::free()

#include "platform/core/Camera.h"

namespace mv {
namespace {

// The dead freed at the end of a frame, and the creation order's handles looked at while it is
// tidied: a few microseconds a frame at most, whatever lies behind on the track.
constexpr std::size_t kFreedPerFrame = 64;
constexpr std::size_t kCompactedPerFrame = 4096;

// glibc keeps small freed blocks on "fast" lists and merges them only when a block larger than
// its caches is next asked for, then all of them: after a graveyard freed over a hundred frames,
// 5,000 blocks in one frame (0.15 ms). Asking for one such block right after each frame's share
// of the dead merges just that share (about 300 blocks). Elsewhere it is a malloc and a free.
void settleFreedMemory() {
  void* volatile block = std::malloc(2048);  // volatile: the pair must not be optimised away
  std::free(block);
}

}  // namespace

template <class Fn>
void World::forEachInCreationOrder(Fn&& fn) const {
  // while a compaction is under way, the slots between its write and read points are stale
  auto visit = [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i)
      if (GameObject* o = table_.get(order_[i])) fn(o);
  };
  if (compacting_) {
    visit(0, orderWrite_);
    visit(orderRead_, order_.size());
  } else {
    visit(0, order_.size());
  }
}

World::World(Registry& registry, Assets& assets, SaveStore* store, Log& log, WorldSettings settings, StoreCalls calls)
    : registry_(registry),
      assets_(assets),
      store_(*store),
      storeCalls_(std::move(calls)),
      log_(log),
      settings_(settings),
      scheduler_(table_),
      physics_(registry.bodies() ? registry.bodies()(settings.gravity, settings.unitsPerMeter) : nullptr) {
  time_.setFixedStep(settings_.fixedStep);
  scheduler_.setDestroyHandler([this](ObjectId id) {
    if (GameObject* o = table_.get(id)) destroy(*o);
  });
  setEmptyRefLog(&log_);
}

World::~World() {
  // Everything goes, persistent or not; onDestroy() runs as at any unload. The indices die with
  // the world, so they are not kept up to date object by object.
  bulkDestroy_ = true;
  forEachInCreationOrder([&](GameObject* o) {
    if (!o->parent_) markDestroyed(*o);
  });
  destroyPending();
  setEmptyRefLog(nullptr);
}

// Tells each distinct text once in the life of the world, so a fault that recurs every frame does
// not flood the log or the screen. Callers that have logged it themselves pass logIt as false.
void World::reportProblem(const std::string& text, bool logIt) {
  if (std::find(problemsTold_.begin(), problemsTold_.end(), text) != problemsTold_.end()) return;
  problemsTold_.push_back(text);
  if (logIt) log_.write(text);
  say(text, Tone::Problem, 8.0f);
  if (problemSink_) problemSink_(text);
}

// ---- the frame ------------------------------------------------------------------------------

void World::frame(Nanos realDelta) {
  setEmptyRefLog(&log_);
  inFrame_ = true;
  time_.beginFrame(realDelta);
  clock_.advance(realDelta);
  scheduler_.setNow(time_.now());
  input_.sample();
  runStarts();
  runPhysics();
  runUpdates();
  scheduler_.runDue();
  endOfFrame();
  banner_.endFrame();
  inFrame_ = false;
}

void World::runStarts() {
  // Index loop: a start() may create objects, whose starts then run in this same pass. The
  // components of hidden objects wait in a list kept from frame to frame (a run's screens
  // keep some waiting all run long), so the pass allocates nothing.
  // Nothing queued since the last pass began and nothing shown or hidden: who waits still waits.
  if (startsEpoch_ == activityEpoch_ && startsQueued_ == queuedStarts_) return;
  startsEpoch_ = activityEpoch_;
  startsQueued_ = queuedStarts_;
  std::vector<Component*>& waiting = startWaiting_;
  waiting.clear();
  for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
    Component* c = pendingStart_[i];
    GameObject& o = *c->owner_;
    if (o.destroyed_) continue;
    if (!o.activeInHierarchy_) {
      waiting.push_back(c);  // starts once its object is shown
      continue;
    }
    c->inStartQueue_ = false;
    c->started_ = true;
    const uint32_t hooks = c->type_->hooks;
    if (hooks & kHookStart) c->start();
    // A start() may have destroyed its own object: then no update ever.
    if (o.destroyed_ || o.sleeping_) continue;
    if (hooks & kHookUpdate) insertByCreation(updateList_, c);
    if (hooks & kHookFixedUpdate) insertByCreation(fixedList_, c);
  }
  pendingStart_.swap(waiting);
}

// Puts `c` at its place in a sorted list. Component 1 of object 7 has the key {7, 1}, after {7, 0}
// and before {8, 0}. New objects mostly go to the end, which the first test handles without a
// search.
void World::insertByCreation(std::vector<Component*>& list, Component* c) {
  // Creation order: the object's sequence, then the component's place on it.
  auto key = [](const Component* x) {
    const auto& comps = x->owner_->components_;
    std::size_t k = 0;
    while (k < comps.size() && comps[k].get() != x) ++k;
    return std::pair<uint64_t, std::size_t>{x->owner_->seq_, k};
  };
  const auto kc = key(c);
  if (list.empty() || key(list.back()) < kc) {
    list.push_back(c);
    return;
  }
  auto it = std::lower_bound(list.begin(), list.end(), kc,
                             [&](const Component* x, const std::pair<uint64_t, std::size_t>& v) { return key(x) < v; });
  if (it != list.end() && *it == c) return;  // already there
  list.insert(it, c);
}

void World::applyParkEvents() {
  if (!physics_) return;
  std::vector<ParkEvent>& events = physics_->parkEvents();
  if (events.empty()) return;
  // The objects of parked bodies leave the per-frame lists, so a track that grows for an hour
  // costs no more per frame than a fresh one; they come back in creation order when woken.
  bool anyParked = false;
  wokenScratch_.clear();
  for (const ParkEvent& e : events) {
    GameObject* o = table_.get(ObjectId::unpack(e.userData));
    if (!o || o->sleeping_ == e.parked) continue;
    o->sleeping_ = e.parked;
    if (e.parked) anyParked = true;
    else wokenScratch_.push_back(o);
  }
  events.clear();
  if (anyParked) {
    auto asleep = [](const Component* c) { return c->owner_->sleeping_; };
    std::erase_if(updateList_, asleep);
    std::erase_if(fixedList_, asleep);
  }
  for (GameObject* o : wokenScratch_) {
    if (o->sleeping_ || o->destroyed_) continue;
    for (auto& c : o->components_) {
      if (!c->started_) continue;
      if (c->type_->hooks & kHookUpdate) insertByCreation(updateList_, c.get());
      if (c->type_->hooks & kHookFixedUpdate) insertByCreation(fixedList_, c.get());
    }
  }
}

void World::updateFocus() {
  Camera* cam = camera_.get();
  if (!cam) {
    cam = findObjectOfType<Camera>();
    camera_.reset(cam);
  }
  if (cam && physics_) physics_->setFocus(cam->transform().position().xy(), settings_.physicsActiveRadius);
  applyParkEvents();
}

void World::runPhysics() {
  physicsAccumulator_ += time_.deltaNanos();
  const Nanos step = time_.fixedStepNanos();
  if (physicsAccumulator_ < step) return;
  updateFocus();
  const float dt = time_.fixedDeltaTime();
  while (physicsAccumulator_ >= step) {
    physicsAccumulator_ -= step;
    for (std::size_t i = 0; i < fixedList_.size(); ++i) {
      Component* c = fixedList_[i];
      if (!c->owner_->destroyed_ && c->owner_->activeInHierarchy_) c->fixedUpdate();
    }
    if (!physics_) continue;
    physics_->step(dt);
    applyParkEvents();
    copyingFromPhysics_ = true;
    physics_->forEachMoved([this](uint64_t user, Vec2 pos, float angle) {
      if (GameObject* o = table_.get(ObjectId::unpack(user))) {
        Transform& t = o->transform_;
        if (!o->parent_) {  // nearly every body: its pose is the object's own, set as it is
          t.local_.x = pos.x;
          t.local_.y = pos.y;
          t.localRotation_ = angle * kRadToDeg;
          onMoved(*o);
          return;
        }
        const Vec3 p = t.position();
        t.setPosition({pos.x, pos.y, p.z});
        t.setRotation(angle * kRadToDeg);
      }
    });
    copyingFromPhysics_ = false;
    // Copy first: a contact handler may destroy bodies and start the next list.
    contacts_.assign(physics_->contactBegins().begin(), physics_->contactBegins().end());
    for (const ContactBegin& cb : contacts_) {
      GameObject* a = table_.get(ObjectId::unpack(cb.a));
      GameObject* b = table_.get(ObjectId::unpack(cb.b));
      if (!a || !b) continue;
      dispatchContact(*a, *b, cb.trigger);
      a = table_.get(ObjectId::unpack(cb.a));
      b = table_.get(ObjectId::unpack(cb.b));
      if (a && b) dispatchContact(*b, *a, cb.trigger);
    }
  }
}

void World::dispatchContact(GameObject& self, GameObject& other, bool trigger) {
  // The collider's own object hears it, and so does the object of the body it is part of.
  GameObject* bodyOwner = &self;
  while (bodyOwner && bodyOwner->body_ == 0) bodyOwner = bodyOwner->parent_;
  // The second slot is empty when both are the same object, so that no component hears a contact
  // twice.
  GameObject* targets[2] = {&self, bodyOwner != &self ? bodyOwner : nullptr};
  const ObjectId otherId = other.id_;
  for (GameObject* t : targets) {
    if (!t) continue;
    const ObjectId tid = t->id_;
    const uint32_t hook = trigger ? kHookTrigger : kHookCollision;
    for (std::size_t i = 0; i < t->components_.size(); ++i) {
      // Checked before each component, because the one before may have destroyed either object.
      // That ends the whole dispatch, while an object that was merely hidden only loses its own
      // remaining calls.
      if (!table_.get(tid) || !table_.get(otherId)) return;
      if (!t->activeInHierarchy_) break;
      Component* c = t->components_[i].get();
      if (!(c->type_->hooks & hook)) continue;
      if (trigger) c->onTriggerEnter(other);
      else c->onCollisionEnter(other);
    }
  }
}

void World::runUpdates() {
  // Objects destroyed during this pass stay in the list and in memory until endOfFrame(), so
  // reading destroyed_ is valid. Components added now wait in pendingStart_ for the next frame.
  for (std::size_t i = 0; i < updateList_.size(); ++i) {
    Component* c = updateList_[i];
    if (!c->owner_->destroyed_ && c->owner_->activeInHierarchy_) c->update();
  }
}

void World::endOfFrame() {
  destroyPending();
  tidyAfterDeaths(kFreedPerFrame, kCompactedPerFrame);
  if (sceneRequested_) {
    sceneRequested_ = false;
    std::string error;
    std::string name = std::move(requestedScene_);
    if (!loadSceneNow(name, error)) {
      log_.write("Scene load failed: " + error);
      reportProblem(sceneProblemWords_ ? sceneProblemWords_(name, error) : name + ": " + error, false);
    }
  }
  storeCalls_.commit();
  if (deliverDue_) deliverDue_(clock_.now());
}

// ---- objects --------------------------------------------------------------------------------

GameObject* World::front(const NameIndex& idx, LookupCache<const NameIndex>& cache, std::string_view key) {
  const auto* node = cache.find(idx, key);
  // eraseFrom() can leave an empty bucket under a name, which counts as not found. Otherwise the
  // oldest object wins.
  return (!node || node->second.empty()) ? nullptr : node->second.front();
}

GameObject& World::makeObject(std::string name, GameObject* parent) {
  auto owned = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name), nextSeq_++));
  GameObject* o = owned.get();
  o->id_ = table_.add(std::move(owned));
  order_.push_back(o->id_);
  lookupsChanged();
  byName_[o->name_].insert(o);
  byTag_[o->tag_].insert(o);
  if (parent) {
    o->parent_ = parent;
    parent->children_.push_back(o);
    o->activeInHierarchy_ = parent->activeInHierarchy_ && o->activeSelf_;
  }
  return *o;
}

Component& World::makeComponent(GameObject& obj, const TypeInfo& type) {
  const bool first = obj.getComponent(&type) == nullptr;
  std::unique_ptr<Component> c = type.create();
  c->owner_ = &obj;
  c->type_ = &type;
  lookupsChanged();
  Component& ref = *c;
  obj.components_.push_back(std::move(c));
  if (first) byType_[&type].insert(&obj);
  return ref;
}

GameObject& World::createObject(std::string name, GameObject* parent) { return makeObject(std::move(name), parent); }

Component* World::addComponent(GameObject& obj, const TypeInfo& type) {
  Component& c = makeComponent(obj, type);
  c.onBuilt();
  awakeComponent(c);
  return &c;
}

void World::awakeComponent(Component& c) {
  if (c.owner_->destroyed_) return;
  if (c.type_->hooks & kHookAwake) c.awake();
  if (c.owner_->destroyed_) return;
  if (c.type_->hooks & (kHookStart | kHookUpdate | kHookFixedUpdate)) {
    c.inStartQueue_ = true;
    pendingStart_.push_back(&c);
    ++queuedStarts_;
  } else {
    c.started_ = true;
  }
}

void World::destroy(GameObject& obj) {
  if (obj.destroyed_) return;
  markDestroyed(obj);
}

void World::destroy(GameObject& obj, float seconds) {
  if (obj.destroyed_) return;
  // Written this way round so that NaN, like zero and negative delays, destroys at once.
  if (!(seconds > 0.0f)) {
    destroy(obj);
    return;
  }
  scheduler_.destroyLater(obj.id_, secondsToNanos(seconds));
}

void World::markDestroyed(GameObject& o) {
  if (o.destroyed_) return;
  o.destroyed_ = true;
  table_.retire(o.id_);
  lookupsChanged();
  if (!bulkDestroy_) {
    byName_[o.name_].erase(&o);
    byTag_[o.tag_].erase(&o);
    for (auto& c : o.components_)
      if (o.getComponent(c->type_) == c.get()) byType_[c->type_].erase(&o);
  }
  if (o.body_) {
    physics_->destroyBody(o.body_);
    o.body_ = 0;
  }
  pendingDestroy_.push_back(&o);
  for (GameObject* child : o.children_) markDestroyed(*child);
}

void World::destroyPending() {
  if (pendingDestroy_.empty()) return;
  // onDestroy() may destroy more; keep going until nothing is left.
  std::vector<GameObject*> dying;
  while (!pendingDestroy_.empty()) {
    std::vector<GameObject*> batch;
    batch.swap(pendingDestroy_);
    for (GameObject* o : batch) {
      for (std::size_t i = 0; i < o->components_.size(); ++i) {
        Component* c = o->components_[i].get();
        if (c->type_->hooks & kHookDestroy) c->onDestroy();
      }
      scheduler_.endRoutinesOf(o->id_);
      dying.push_back(o);
    }
  }
  auto dead = [](const Component* c) { return c->owner_->destroyed_; };
  std::erase_if(updateList_, dead);
  std::erase_if(fixedList_, dead);
  std::erase_if(pendingStart_, dead);
  for (GameObject* o : dying)
    if (o->parent_ && !o->parent_->destroyed_) std::erase(o->parent_->children_, o);
  graveyard_.insert(graveyard_.end(), dying.begin(), dying.end());
  deadInOrder_ += dying.size();
}

void World::tidyAfterDeaths(std::size_t freeAtMost, std::size_t compactAtMost) {
  // The dead's memory stays as long as it always has (until they are half of what is in memory,
  // or 4096), then goes a few a frame; nothing points at them but a caller's stale pointer.
  if (graveyard_.size() > table_.liveCount() || graveyard_.size() > 4096) {
    freeing_.insert(freeing_.end(), graveyard_.begin(), graveyard_.end());
    graveyard_.clear();
  }
  std::size_t freed = 0;
  for (; freed < freeAtMost && !freeing_.empty(); ++freed) {
    table_.release(freeing_.back()->id_);
    freeing_.pop_back();
  }
  if (freed > 0) settleFreedMemory();
  // The creation order: its dead handles cost eight bytes each, so they leave once they are
  // half of it, a slice a frame, the live ones keeping their order.
  if (!compacting_) {
    if (deadInOrder_ == 0 || deadInOrder_ * 2 <= order_.size()) return;
    compacting_ = true;
    orderRead_ = orderWrite_ = 0;
  }
  const std::size_t end = std::min(order_.size(), orderRead_ + compactAtMost);
  for (; orderRead_ < end; ++orderRead_) {
    if (table_.get(order_[orderRead_])) order_[orderWrite_++] = order_[orderRead_];
    else --deadInOrder_;
  }
  if (orderRead_ == order_.size()) {
    order_.resize(orderWrite_);
    compacting_ = false;
  }
}

void World::dontDestroyOnLoad(GameObject& obj) {
  GameObject* root = &obj;
  while (root->parent_) root = root->parent_;
  // unloadScene() tests only roots for this mark, so the whole tree around the object survives.
  root->persistent_ = true;
}

// ---- lookups --------------------------------------------------------------------------------

GameObject* World::find(std::string_view name) const { return front(byName_, nameCache_, name); }
GameObject* World::findWithTag(std::string_view tag) const { return front(byTag_, tagCache_, tag); }

GameObject* World::findOfType(const TypeInfo* type) const {
  if (!type) return nullptr;
  auto it = byType_.find(type);
  return (it == byType_.end() || it->second.empty()) ? nullptr : it->second.front();
}

const ObjectList& World::objectsOfType(const TypeInfo* type) const {
  static const ObjectList none;
  auto it = byType_.find(type);
  return it == byType_.end() ? none : it->second;
}

std::vector<GameObject*> World::liveObjects() const {
  std::vector<GameObject*> out;
  out.reserve(table_.liveCount());
  forEachInCreationOrder([&](GameObject* o) { out.push_back(o); });
  return out;
}

void World::onRenamed(GameObject& o, const std::string& oldName) {
  lookupsChanged();
  byName_[oldName].erase(&o);
  byName_[o.name_].insert(&o);
}

void World::onRetagged(GameObject& o, const std::string& oldTag) {
  lookupsChanged();
  byTag_[oldTag].erase(&o);
  byTag_[o.tag_].insert(&o);
}

void World::onActiveChanged(GameObject& o) {
  ++activityEpoch_;
  // Bodies of hidden objects take no part in physics.
  auto walk = [this](auto&& self, GameObject& g) -> void {
    if (g.body_) physics_->setEnabled(g.body_, g.activeInHierarchy_);
    for (GameObject* c : g.children_) self(self, *c);
  };
  walk(walk, o);
}

uint64_t World::watchMoves() {
  // Shared by all worlds, so one world's token is not valid in another. Counting starts at 1,
  // which leaves 0 to mean that nobody is watching.
  static std::atomic<uint64_t> tokens{0};
  moveWatcher_ = ++tokens;
  std::vector<ObjectId> drop;
  // Throws away moves noted for the previous watcher, whose token no longer matches from here on.
  takeMoved(moveWatcher_, drop);
  return moveWatcher_;
}

bool World::takeMoved(uint64_t token, std::vector<ObjectId>& out) {
  if (token == 0 || token != moveWatcher_) return false;
  for (ObjectId id : moved_)
    if (GameObject* g = get(id)) g->movedNoted_ = false;
  out.insert(out.end(), moved_.begin(), moved_.end());
  moved_.clear();
  return true;
}

void World::onMoved(GameObject& o) {
  // Noted before the physics check below, so the watcher also learns of moves made by physics,
  // once per object between two takes.
  if (moveWatcher_ != 0 && !o.movedNoted_) {
    o.movedNoted_ = true;
    moved_.push_back(o.id());
  }
  if (copyingFromPhysics_) return;
  // Bodies further down the tree are updated as well, because their world pose changes with this
  // object's.
  auto walk = [this](auto&& self, GameObject& g) -> void {
    if (g.body_) {
      const Transform& t = g.transform_;
      physics_->setTransform(g.body_, t.position().xy(), t.rotation() * kDegToRad);
    }
    for (GameObject* c : g.children_) self(self, *c);
  };
  walk(walk, o);
}

void World::invoke(Component& c, std::string_view op, float delay, float period) {
  const OpInfo* info = c.type().op(op);
  if (!info) {
    log_.write("Warning: " + c.type().name + " on \"" + c.gameObject().name() + "\" has no operation \"" +
               std::string(op) + "\" to invoke");
    return;
  }
  // secondsToNanos() rounds a very small period such as 0.0000001 s to 0, which would mean no
  // repeat; the minimum of 1 ns keeps it repeating.
  scheduler_.invoke(c, *info, secondsToNanos(delay), period > 0.0f ? std::max<Nanos>(secondsToNanos(period), 1) : 0,
                    c.invokeEpoch_);
}

// ---- scenes ---------------------------------------------------------------------------------

void World::loadScene(std::string name) {
  // Only noted here, as the caller may itself belong to the scene being unloaded. endOfFrame()
  // does the loading, and the last request in a frame wins.
  requestedScene_ = std::move(name);
  sceneRequested_ = true;
}

bool World::loadSceneNow(std::string_view name, std::string& error) {
  std::shared_ptr<const SceneDesc> desc = assets_.scene(name, error);
  if (!desc) return false;
  unloadScene();
  sceneName_ = std::string(name);
  cue(Cue(CueKind::SceneLoaded));
  buildScene(*desc);
  storeCalls_.quietMoment();
  return true;
}

void World::unloadScene() {
  bulkDestroy_ = true;
  forEachInCreationOrder([&](GameObject* o) {
    if (!o->parent_ && !o->persistent_) markDestroyed(*o);
  });
  bulkDestroy_ = false;
  // One pass over the indices instead of one erase per object.
  auto prune = [](auto& index) {
    for (auto it = index.begin(); it != index.end();) {
      it->second.eraseIf([](const GameObject* o) { return o->destroyed_; });
      it = it->second.empty() ? index.erase(it) : std::next(it);
    }
  };
  prune(byName_);
  prune(byTag_);
  prune(byType_);
  lookupsChanged();
  nameCache_.forget();  // it may point at entries just erased
  tagCache_.forget();
  camera_.reset();
  destroyPending();
  // a scene change may take its time: the old scene's memory goes now, all of it
  tidyAfterDeaths(graveyard_.size() + freeing_.size(), order_.size());
}

}  // namespace mv
