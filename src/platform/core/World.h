// World.h — the engine's heart: owns every object, runs the frame, loads scenes.
//
// One frame, in this order (nowhere else decides it):
//   1. game time advances by the real delta times the time scale (the device clock by the real
//      delta); input is sampled
//   2. pending start()s (objects created by a start() start in the same pass; components of
//      hidden objects wait until their object shows)
//   3. physics, once per full fixed step: fixedUpdate()s, one step, bodies to transforms,
//      contact begins
//   4. update() on every active, awake component, in creation order
//   5. due waits (game time): routines, invokes by name, delayed destroys
//   6. end of frame: pending destroys, then a requested scene load, then the save-store commit,
//      then the local notifications that are due; last, the banner closes its frame
#pragma once

#include <concepts>       // Required for: std::invocable
#include <functional>     // Required for: std::function
#include <memory>         // Required for: std::unique_ptr
#include <optional>       // Required for: std::optional
#include <string>         // Required for: std::string
#include <typeindex>      // Required for: std::type_index
#include <unordered_map>  // Required for: std::unordered_map
#include <vector>         // Required for: std::vector

#include "platform/base/KeyHash.h"
#include "platform/base/LookupCache.h"
#include "platform/core/Assets.h"
#include "platform/core/Banner.h"
#include "platform/core/Bodies.h"
#include "platform/core/Clock.h"
#include "platform/core/Cue.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/ObjectList.h"
#include "platform/core/ObjectTable.h"
#include "platform/core/Random.h"
#include "platform/core/Registry.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Time.h"
#include "platform/core/Value.h"
#include "platform/input/Input.h"

namespace mv {

class SaveStore;
class PhysicsWorld;
class Notifications;
class Sounds;
class Preferences;
struct ContactBegin;
class Camera;

/// How a world's physics is set up. The game reads these from the "physics" object of
/// assets/config.json (activeRadius, unitsPerMeter, gravity), whose values replace these
/// defaults; a world made in code (tests, tools) keeps the defaults.
struct WorldSettings {
  Vec2 gravity{0.0f, -9.81f};  ///< world units per second squared (config.json says the same)
  /// Bodies farther than this from the camera are parked and their objects sleep, world units
  /// (measured in grid cells of half this size, with a one-cell band; a body that never sleeps
  /// is never parked). The game's config.json sets 80; 150 is only what a world made in code gets.
  float physicsActiveRadius = 150.0f;
  float unitsPerMeter = 4.0f;    ///< world units per physics metre (config.json says the same)
  Nanos fixedStep = 20'000'000;  ///< physics step, nanoseconds (0.02 s; 0 or less keeps that)
};

class World {
 public:
  /// A world on the game's save store: it commits the frame's changes at the end of every frame
  /// and lets the store write after a scene is built. A template only so that the engine's core
  /// names nothing of the store (save/ lies beside the core and knows nothing of it): the two
  /// calls are compiled where the store is known. Its bodies come from the registry's maker.
  template <class Store>
  World(Registry& registry, Assets& assets, Store& store, Log& log, WorldSettings settings = {})
      : World(registry, assets, &store, log, settings,
              StoreCalls{[&store] { store.commit(); }, [&store] { store.quietMoment(); }}) {}
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  /// Runs one frame of `realDelta` real nanoseconds (scaled by the time scale into game time).
  void frame(Nanos realDelta);
  /// Now, in half frames: 2N while frame N runs, 2N + 1 between it and the next (a press, a
  /// script's command). Tells what a press did apart from what a frame's routines did.
  uint64_t moment() const { return time_.frameCount() * 2 + (inFrame_ ? 0 : 1); }

  // ---- objects ----------------------------------------------------------------------------
  /// A new empty object made in code (active, untagged, at its parent's origin or the world's).
  GameObject& createObject(std::string name, GameObject* parent = nullptr);
  /// Adds a component made in code; its onBuilt() (a body attaches) and awake() run at once, its
  /// start() in the next pass of pending starts.
  Component* addComponent(GameObject& obj, const TypeInfo& type);
  template <class T>
  T& addComponent(GameObject& obj) {
    return static_cast<T&>(*addComponent(obj, *registry_.find<T>()));
  }
  /// A copy of a template at a world position, named "<template>(Clone)", turned by
  /// `rotationDeg` (the template's own rotation when none is given); null if `t` is empty or the
  /// copy destroyed itself while it woke.
  GameObject* instantiate(const TemplateRef& t, Vec3 position, std::optional<float> rotationDeg = std::nullopt,
                          GameObject* parent = nullptr);
  /// Destroys `obj` and its children at the end of the frame; from now on they are not found.
  void destroy(GameObject& obj);
  /// Destroys `obj` after `seconds` of game time (none or less: as destroy(obj)).
  void destroy(GameObject& obj, float seconds);
  /// Keeps `obj` (its root, really) alive across scene loads.
  void dontDestroyOnLoad(GameObject& obj);

  // ---- lookups (earliest created live object, active or not; O(1)) ------------------------
  GameObject* find(std::string_view name) const;
  GameObject* findWithTag(std::string_view tag) const;
  GameObject* findOfType(const TypeInfo* type) const;
  template <class T>
  T* findObjectOfType() const {
    GameObject* o = findOfType(registry_.find<T>());
    return o ? o->getComponent<T>() : nullptr;
  }
  /// The live objects carrying a component of exactly this type, in creation order (no copy).
  const ObjectList& objectsOfType(const TypeInfo* type) const;
  /// Every live object, in creation order.
  std::vector<GameObject*> liveObjects() const;
  std::size_t liveObjectCount() const { return table_.liveCount(); }
  /// Components in the update() list (started and awake; a hidden one stays listed and is
  /// skipped), for measurements.
  std::size_t updatingCount() const { return updateList_.size(); }
  /// The live object with this id, or null (destroyed, or never made).
  GameObject* get(ObjectId id) const { return table_.get(id); }
  /// Counts every change that can change what a lookup above answers: an object made,
  /// destroyed, renamed or retagged, a component added, a scene unloaded. An answer kept with
  /// the count it was found at is still the answer while the count stays (NameLookup.h).
  uint64_t lookupEpoch() const { return lookupEpoch_; }
  /// Counts every change of which objects are live and active: the above, and any object
  /// shown or hidden.
  uint64_t activityEpoch() const { return activityEpoch_; }

  // ---- scenes -----------------------------------------------------------------------------
  /// Asks for `name` to replace the current scene at the end of this frame.
  void loadScene(std::string name);
  /// Replaces the current scene right away (boot); false with `error` if it cannot be loaded.
  bool loadSceneNow(std::string_view name, std::string& error);
  const std::string& sceneName() const { return sceneName_; }

  /// A per-world slot for a component type's single live instance (the persistent inventory).
  Ref<Component>& singleton(std::type_index type) { return singletons_[type]; }

  /// The game asks to end (a quit button); the front end quits cleanly after this frame.
  void requestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  // ---- services ---------------------------------------------------------------------------
  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Input& input() { return input_; }
  Scheduler& scheduler() { return scheduler_; }
  Random& random() { return random_; }
  Log& log() { return log_; }
  SaveStore& store() { return store_; }
  Clock& clock() { return clock_; }
  /// The world's rigid bodies as the physics knows them (physics/PhysicsWorld.h, included
  /// where they are used); there are none with a registry that has no maker for bodies.
  template <class P = PhysicsWorld>
  P& physics() { return static_cast<P&>(*physics_); }
  Registry& registry() { return registry_; }
  Assets& assets() { return assets_; }
  const WorldSettings& settings() const { return settings_; }
  /// The platform's local notifications (set by the front end; null: none).
  Notifications* notifications() { return notifications_; }
  /// Their due ones go out at the end of every frame (deliverDue(now of the device clock)).
  template <class N>
  void setNotifications(N* n) {
    notifications_ = n;
    deliverDue_ = [n](Clock::LocalTime now) { n->deliverDue(now); };
  }
  /// The sound effects (set by the front end; null: silent). Game code plays through
  /// playSound(world, "shot"), which is safe without one.
  Sounds* sounds() { return sounds_; }
  void setSounds(Sounds* s) { sounds_ = s; }
  /// What the player chose on the settings panel (set by the front end; null: none).
  Preferences* preferences() { return preferences_; }
  void setPreferences(Preferences* p) { preferences_ = p; }
  /// A service of the game's own, one per type (the player's state): the one the front end
  /// handed over with setService, else one made on first use; either lives as long as the world.
  template <class T>
  T& service() {
    std::shared_ptr<void>& s = services_[typeid(T)];
    if (!s) s = std::make_shared<T>();
    return *static_cast<T*>(s.get());
  }
  template <class T>
  void setService(std::shared_ptr<T> s) { services_[typeid(T)] = std::move(s); }

  // ---- cues: what the front end answers with sight and sound ------------------------------
  /// Posts a cue for the front end's effects and sounds (see Cue.h); nothing while nobody
  /// listens. Game code writes world.cue([&] { return Cue(CueKind::Burst).at(obj); }): the cue
  /// is only made when someone listens.
  template <class MakeCue>
    requires std::invocable<MakeCue&>
  void cue(MakeCue&& make) {
    if (cues_.listening()) cues_.post(make());
  }
  void cue(const Cue& c) { cues_.post(c); }
  bool cuesWanted() const { return cues_.listening(); }
  /// The front end: whether to keep cues, the ones posted since they were last taken, and
  /// taking them.
  void listenForCues(bool on) { cues_.listen(on); }
  std::span<const Cue> cues() const { return cues_.pending(); }
  void clearCues() { cues_.clear(); }

  // ---- what the player is told -----------------------------------------------------------
  /// Shows `text` to the player for `seconds` of real time (the front end draws it).
  void say(std::string text, Tone tone = Tone::Info, float seconds = 3.0f) {
    banner_.say(std::move(text), tone, seconds, time_.realNow());
  }
  /// The message on screen now, or null.
  const BannerMessage* message() { return banner_.current(time_.realNow()); }
  /// A problem the player must know about (a save that cannot be written, a scene that cannot be
  /// loaded): the debug log, the screen, and the front end's problem sink (standard error).
  /// Each text is told once per world; `logIt` false when the caller wrote its own log line.
  void reportProblem(const std::string& text, bool logIt = true);
  /// Where problems go besides the log and the screen (the program prints them on stderr).
  void setProblemSink(std::function<void(std::string_view)> sink) { problemSink_ = std::move(sink); }
  /// The game's words for a scene that could not be loaded, from its name and the reason; the
  /// engine has no words of its own for the player: without these the player reads
  /// "NAME: REASON".
  using SceneProblemWords = std::function<std::string(const std::string& scene, const std::string& reason)>;
  void setSceneProblemWords(SceneProblemWords words) { sceneProblemWords_ = std::move(words); }

  /// The game's settings (assets/config.json with the user's overrides); an object, empty
  /// until the front end sets it.
  const Value& config() const { return config_; }
  void setConfig(Value config) { config_ = std::move(config); }

 private:
  /// What the world asks of its save store, typed where the store is known.
  struct StoreCalls {
    std::function<void()> commit;       ///< the end of a frame: its changes go to the store
    std::function<void()> quietMoment;  ///< a scene was built: the store may write now
  };
  World(Registry& registry, Assets& assets, SaveStore* store, Log& log, WorldSettings settings, StoreCalls calls);

  // ---- the engine's own parts: objects and transforms, components, bodies, the renderer's
  // spatial index, panels and the slot table behind references ------------------------------
  friend class GameObject;
  friend class Transform;
  friend class Component;
  friend class Rigidbody2D;
  friend class Collider2D;
  friend class LookIndex;
  friend class Panel;
  friend const ObjectTable* detail::tableOf(const Component* c);
  friend const ObjectTable* detail::tableOf(const GameObject* o);

  // GameObject and Transform keep the indices and the bodies current.
  void onRenamed(GameObject& o, const std::string& oldName);
  void onRetagged(GameObject& o, const std::string& oldTag);
  void onActiveChanged(GameObject& o);
  void onMoved(GameObject& o);  ///< a transform was set directly: move the bodies below it

  /// Component::invoke and invokeRepeating: `op` by name after `delay`, then every `period`
  /// seconds if it is above 0.
  void invoke(Component& c, std::string_view op, float delay, float period);

  /// Starts noting every object whose transform is set (by code or by its body), each once
  /// until the notes are taken; a moved object's children moved with it. Returns the
  /// watcher's token, unique in the process; a later watcher takes over.
  /// The renderer's spatial index keeps itself current this way.
  uint64_t watchMoves();
  /// Hands the notes over to the current watcher; false (nothing taken) for a token that is
  /// not the current one: that watcher has missed moves and must look at everything again.
  bool takeMoved(uint64_t token, std::vector<ObjectId>& out);

  /// The body of `o`: its Rigidbody2D's, or the static one its collider made; 0: none.
  void setBodyOf(GameObject& o, uint32_t body) { o.body_ = body; }
  uint32_t bodyOf(const GameObject& o) const { return o.body_; }

  /// The player's messages; the panels that show tell it the screen, whose answers go with it.
  Banner& banner() { return banner_; }
  /// The slots behind every Ref into this world.
  const ObjectTable& table() const { return table_; }

  using Bucket = ObjectList;  // by creation sequence
  using NameIndex = KeyMap<Bucket>;
  struct Built;  // an object tree being built from descriptions
  GameObject& makeObject(std::string name, GameObject* parent);
  Component& makeComponent(GameObject& obj, const TypeInfo& type);
  void build(const std::vector<ObjectDesc>& roots, Built& out);
  void buildOne(const ObjectDesc& d, GameObject* parent, Built& out, const std::string* nameOverride);
  void assignFields(Built& b);
  void attachPhysics(Built& b);
  void awakeAll(Built& b);
  void awakeComponent(Component& c);

  void runStarts();
  void runPhysics();
  void runUpdates();
  void endOfFrame();
  void destroyPending();
  void tidyAfterDeaths(std::size_t freeAtMost, std::size_t compactAtMost);
  template <class Fn>
  void forEachInCreationOrder(Fn&& fn) const;
  void unloadScene();
  void buildScene(const SceneDesc& scene);
  void markDestroyed(GameObject& o);
  void dispatchContact(GameObject& self, GameObject& other, bool trigger);
  void updateFocus();
  void applyParkEvents();
  static void insertByCreation(std::vector<Component*>& list, Component* c);

  static GameObject* front(const NameIndex& idx, LookupCache<const NameIndex>& cache, std::string_view key);

  Registry& registry_;
  Assets& assets_;
  SaveStore& store_;
  StoreCalls storeCalls_;
  Log& log_;
  WorldSettings settings_;

  ObjectTable table_;
  Time time_;
  Input input_;
  Random random_;
  Clock clock_;
  Scheduler scheduler_;
  std::unique_ptr<Bodies> physics_;  // null: the registry makes no bodies
  Nanos physicsAccumulator_ = 0;

  uint64_t nextSeq_ = 1;
  uint64_t lookupEpoch_ = 1, activityEpoch_ = 1;
  void lookupsChanged() {
    ++lookupEpoch_;
    ++activityEpoch_;
  }
  // Creation order, as handles: the dead read as empty and leave it a slice at a time once they
  // are half of it (orderRead_..orderWrite_ is the gap of a compaction under way), so neither
  // freeing the dead nor tidying the list ever costs one frame the whole track.
  ChunkedVector<ObjectId> order_;  // in blocks: a new object never copies the handles of the track behind
  std::size_t deadInOrder_ = 0;
  std::size_t orderRead_ = 0, orderWrite_ = 0;
  bool compacting_ = false;
  NameIndex byName_, byTag_;
  // most lookups skip hashing; entries are only erased when a scene is unloaded, which forgets
  mutable LookupCache<const NameIndex> nameCache_, tagCache_;
  std::unordered_map<const TypeInfo*, Bucket> byType_;

  std::vector<Component*> pendingStart_;
  std::vector<Component*> startWaiting_;  // runStarts' scratch, swapped with pendingStart_
  uint64_t queuedStarts_ = 0;              // components ever queued to start
  uint64_t startsEpoch_ = 0, startsQueued_ = 0;  // the activity and the queue as the last pass began
  std::vector<Component*> updateList_, fixedList_;
  std::vector<GameObject*> pendingDestroy_;
  std::vector<GameObject*> graveyard_;  // destroyed, memory not yet freed
  std::vector<GameObject*> freeing_;    // from the graveyard, freed a few each frame
  std::vector<GameObject*> wokenScratch_;
  std::vector<struct ContactBegin> contacts_;
  bool copyingFromPhysics_ = false;
  uint64_t moveWatcher_ = 0;  // token of the current watcher; 0: nobody watches
  std::vector<ObjectId> moved_;
  bool bulkDestroy_ = false;

  std::string sceneName_;
  std::string requestedScene_;
  bool sceneRequested_ = false;
  bool quitRequested_ = false;
  bool inFrame_ = false;
  Ref<Camera> camera_;
  std::unordered_map<std::type_index, Ref<Component>> singletons_;
  std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
  Value config_ = Value::object();
  Notifications* notifications_ = nullptr;
  std::function<void(Clock::LocalTime)> deliverDue_;
  Sounds* sounds_ = nullptr;
  Preferences* preferences_ = nullptr;
  Banner banner_;
  CueQueue cues_;
  std::function<void(std::string_view)> problemSink_;
  SceneProblemWords sceneProblemWords_;
  std::vector<std::string> problemsTold_;
};

}  // namespace mv
