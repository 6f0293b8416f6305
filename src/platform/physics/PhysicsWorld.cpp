// PhysicsWorld.cpp — Box2D behind the PhysicsWorld interface, and the parking of far bodies.
// Needs Box2D 2.4 (linked privately into the platform library).
//
// Box2D's Step walks every body and contact it holds, so the track's far pieces must not be in
// it. Every body lives in a slot; only "active" slots own a b2Body. A uniform grid (cells of
// half the focus radius) decides who is active: a body is brought in when its cell enters the
// inner window around the focus cell and parked only once it is outside the outer window, one
// cell wider, so bodies near the edge don't flap. Parked bodies are filed by cell in the grid
// (SpatialGrid), so a focus move costs the cells that entered the window plus the active
// bodies, never the whole track. Inside the slots everything is in Box2D units; the interface
// converts.
//
// Box2D works in floats, and its tolerances are millimetres (a 5 mm slop, a time-of-impact root
// found to 1.25 mm). Tens of kilometres out along the track a float resolves only 4 mm, and a
// near miss of the planet keeps Box2D's time-of-impact search at its full 8,000 iterations
// (0.14 ms) without ever settling. So Box2D's own zero follows the focus in whole kilometres
// (b2World::ShiftOrigin): the bodies inside it stay within about 2 km of it, where a float
// resolves a quarter of a millimetre; the slots keep positions from the track's true origin.
#include "platform/physics/PhysicsWorld.h"

#include <box2d/box2d.h>
#if !defined(__EMSCRIPTEN__) && defined(__linux__)
#include <sys/time.h>  // Required for: gettimeofday() (Box2D's timer, for the benchmarks)
#endif

#include <algorithm>  // Required for: std::clamp()
#include <cmath>      // Required for: std::fabs(), std::round()

#include "platform/base/ChunkedVector.h"
#include "platform/physics/SpatialGrid.h"

namespace mv {
namespace {

#ifdef __EMSCRIPTEN__
// wasm32: Box2D's user pointer has 32 bits, a shape's userData 64. The fixture holds the index
// of its userData in a table of the world's instead (ShapeData below).
static_assert(sizeof(uintptr_t) >= sizeof(uint32_t), "a table index rides in Box2D's pointer");
#else
static_assert(sizeof(uintptr_t) >= sizeof(uint64_t), "shape userData rides in Box2D's pointer");
#endif

constexpr uint32_t kIndexBits = 20;
constexpr uint32_t kIndexMask = (1u << kIndexBits) - 1u;
constexpr uint32_t kMaxGeneration = (1u << (32u - kIndexBits)) - 1u;  // a slot that used it up retires

constexpr int32 kVelocityIterations = 8;
constexpr int32 kPositionIterations = 3;

// Beyond this any input is taken as garbage; it keeps infinities and NaNs out of Box2D.
constexpr float kMaxInput = 1e12f;
// Shape limits in Box2D metres: smaller shapes trip Box2D's area assertions, and offsets must
// stay small enough that float still resolves the shape's size at them.
constexpr float kMinRadius = b2_linearSlop;
constexpr float kMinSide = 2.0f * b2_linearSlop;
constexpr float kMaxExtent = 1e6f;
constexpr float kMaxOffset = 1e4f;
// Length scales beyond these would push sane world positions out of float range in Box2D.
constexpr float kMinUnitsPerMeter = 1e-3f;
constexpr float kMaxUnitsPerMeter = 1e3f;

// Box2D's zero moves to the focus, in steps of this many metres (a power of two, so moving it
// is exact for every body near it), once the focus is farther than kOriginReach from it.
constexpr float kOriginStep = 1024.0f;
constexpr float kOriginReach = 2048.0f;

constexpr float kCellsPerRadius = 2.0f;   // cell size = radius / 2
constexpr float kMinFocusRadius = 0.01f;  // Box2D metres; keeps cells well above zero size
// A new focus radius reuses the grid while it spans this many cells; beyond, it re-grids.
constexpr float kMinCellsPerRadius = 0.5f;
constexpr float kMaxCellsPerRadius = 8.0f;

bool sane(float v) { return std::fabs(v) <= kMaxInput; }  // false for NaN and infinities too
bool sane(Vec2 v) { return sane(v.x) && sane(v.y); }

float lengthScale(float unitsPerMeter) {
  if (!sane(unitsPerMeter) || !(unitsPerMeter > 0.0f)) return 1.0f;
  return std::clamp(unitsPerMeter, kMinUnitsPerMeter, kMaxUnitsPerMeter);
}

b2BodyType toB2(BodyType t) {
  switch (t) {
    case BodyType::Static: return b2_staticBody;
    case BodyType::Kinematic: return b2_kinematicBody;
    case BodyType::Dynamic: return b2_dynamicBody;
  }
  return b2_staticBody;
}

bool knownType(BodyType t) {
  return t == BodyType::Static || t == BodyType::Kinematic || t == BodyType::Dynamic;
}

#ifdef __EMSCRIPTEN__
// The userData of the shapes in Box2D, by the index their fixtures hold; a freed index is reused.
struct ShapeData {
  std::vector<uint64_t> values;
  std::vector<uintptr_t> unused;

  uintptr_t keep(uint64_t value) {
    if (unused.empty()) {
      values.push_back(value);
      return values.size() - 1;
    }
    const uintptr_t i = unused.back();
    unused.pop_back();
    values[i] = value;
    return i;
  }
  void release(b2Body* body) {
    for (b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext()) {
      unused.push_back(f->GetUserData().pointer);
    }
  }
  uint64_t of(b2Fixture* f) const { return values[f->GetUserData().pointer]; }
};
#endif

// Box2D calls this inside Step; it only records, the game reads the queue afterwards.
class BeginQueue final : public b2ContactListener {
 public:
  std::vector<ContactBegin> begins;
#ifdef __EMSCRIPTEN__
  const ShapeData* shapeData = nullptr;

  void BeginContact(b2Contact* contact) override {
    b2Fixture* a = contact->GetFixtureA();
    b2Fixture* b = contact->GetFixtureB();
    begins.push_back({shapeData->of(a), shapeData->of(b), a->IsSensor() || b->IsSensor()});
  }
#else
  void BeginContact(b2Contact* contact) override {
    b2Fixture* a = contact->GetFixtureA();
    b2Fixture* b = contact->GetFixtureB();
    begins.push_back({static_cast<uint64_t>(a->GetUserData().pointer),
                      static_cast<uint64_t>(b->GetUserData().pointer), a->IsSensor() || b->IsSensor()});
  }
#endif
};

// Active: owns a b2Body. Parked: filed in the grid. Disabled: neither, until enabled.
enum class State : uint8_t { Free, Active, Parked, Disabled };

struct Slot {
  b2Body* body = nullptr;  // only while Active
  uint32_t index = 0;      // its own place in the slots
  uint32_t generation = 1;
  State state = State::Free;
  BodyType type = BodyType::Static;
  bool fixedRotation = false;
  bool bullet = false;
  bool allowSleep = true;
  bool awake = true;
  // Pose and motion; the truth while the body is not Active, refreshed when it leaves Box2D.
  b2Vec2 position{0.0f, 0.0f};
  float angle = 0.0f;
  b2Vec2 velocity{0.0f, 0.0f};
  float angularVelocity = 0.0f;
  float gravityScale = 1.0f;
  float linearDamping = 0.0f;
  float angularDamping = 0.0f;
  uint64_t userData = 0;
  GridCell cell;                 // of an Active body, kept current once a focus is set
  uint32_t activePos = 0;        // index in `active`
  uint32_t movingPos = 0;        // index in `moving` (Active and not static)
  std::vector<ShapeDef> shapes;  // converted to Box2D units
};

float shapeMass(const ShapeDef& s) {
  const float area = s.kind == ShapeDef::Kind::Circle ? kPi * s.radius * s.radius : s.size.x * s.size.y;
  return s.density * area;
}

}  // namespace

struct PhysicsWorld::Impl {
  Impl(Vec2 gravity, float unitsPerMeter)
      : scale(lengthScale(unitsPerMeter)),
        invScale(1.0f / scale),
        world(sane(gravity) ? b2Vec2(gravity.x * invScale, gravity.y * invScale) : b2Vec2(0.0f, 0.0f)) {
    world.SetContactListener(&listener);
    listener.begins.reserve(64);
#ifdef __EMSCRIPTEN__
    listener.shapeData = &shapeData;
#endif
    moved.reserve(64);
  }

  float scale;  // world units per Box2D metre
  float invScale;
  b2Vec2 origin{0.0f, 0.0f};  // where Box2D's zero lies, in metres from the track's origin
#ifdef __EMSCRIPTEN__
  ShapeData shapeData;  // before the listener, which reads it
#endif
  BeginQueue listener;
  b2World world;
  double stepMilliseconds = 0.0;  // Box2D's own profile of its steps, summed
  // A track grows all hour: in blocks, so a new body never copies the thousands behind it.
  ChunkedVector<Slot> slots;
  std::vector<uint32_t> freeSlots;
  std::vector<uint32_t> active;  // slots that own a b2Body
  std::vector<uint32_t> moving;  // the non-static part of `active`
  std::vector<BodyMotion> moved;
  std::vector<ParkEvent> parkEvents;
  std::size_t living = 0;
  bool focused = false;        // until the first setFocus everything is active
  SpatialGrid grid;            // in Box2D metres; holds the parked slots
  std::vector<uint32_t> woken;  // scratch for a focus move

  // ---- conversions --------------------------------------------------------------------------
  b2Vec2 toB2(Vec2 v) const { return {v.x * invScale, v.y * invScale}; }
  Vec2 fromB2(b2Vec2 v) const { return {v.x * scale, v.y * scale}; }
  // Between a position in Box2D (from its moved zero) and one from the track's origin.
  b2Vec2 intoBox2D(b2Vec2 p) const { return p - origin; }
  b2Vec2 outOfBox2D(b2Vec2 p) const { return p + origin; }
  b2Vec2 poseOf(const b2Body* b) const { return outOfBox2D(b->GetPosition()); }

  BodyId idOf(uint32_t index) const { return (slots[index].generation << kIndexBits) | index; }

  // The live slot an id names, or nullptr.
  Slot* find(BodyId id) {
    const uint32_t index = id & kIndexMask;
    if (index >= slots.size()) return nullptr;
    Slot& s = slots[index];
    return s.state != State::Free && s.generation == (id >> kIndexBits) ? &s : nullptr;
  }
  const Slot* find(BodyId id) const { return const_cast<Impl*>(this)->find(id); }
  uint32_t indexOf(const Slot& s) const { return s.index; }

  GridCell cellOf(b2Vec2 p) const { return grid.cellOf(p.x, p.y); }

  // Swap-remove from one of the index lists, fixing the moved entry's back-reference.
  void removeAt(std::vector<uint32_t>& list, uint32_t pos, uint32_t Slot::*field) {
    const uint32_t last = list.back();
    list[pos] = last;
    slots[last].*field = pos;
    list.pop_back();
  }

  void addMoving(uint32_t i) {
    slots[i].movingPos = static_cast<uint32_t>(moving.size());
    moving.push_back(i);
  }

  // ---- in and out of Box2D ------------------------------------------------------------------
#ifdef __EMSCRIPTEN__
  void attach(b2Body* body, const ShapeDef& shape) {
#else
  static void attach(b2Body* body, const ShapeDef& shape) {
#endif
    b2CircleShape circle;
    b2PolygonShape box;
    b2FixtureDef fd;
    if (shape.kind == ShapeDef::Kind::Circle) {
      circle.m_p.Set(shape.offset.x, shape.offset.y);
      circle.m_radius = shape.radius;
      fd.shape = &circle;
    } else {
      box.SetAsBox(0.5f * shape.size.x, 0.5f * shape.size.y, b2Vec2(shape.offset.x, shape.offset.y), 0.0f);
      fd.shape = &box;
    }
    fd.density = shape.density;
    fd.friction = shape.friction;
    fd.restitution = shape.restitution;
    fd.isSensor = shape.isTrigger;
    fd.filter.categoryBits = shape.category;
    fd.filter.maskBits = shape.mask;
#ifdef __EMSCRIPTEN__
    fd.userData.pointer = shapeData.keep(shape.userData);
#else
    fd.userData.pointer = static_cast<uintptr_t>(shape.userData);
#endif
    body->CreateFixture(&fd);
  }

  void materialise(uint32_t i) {
    Slot& s = slots[i];
    if (s.state == State::Parked) parkEvents.push_back({s.userData, false});
    b2BodyDef d;
    d.type = mv::toB2(s.type);
    d.position = intoBox2D(s.position);
    d.angle = s.angle;
    d.linearVelocity = s.velocity;
    d.angularVelocity = s.angularVelocity;
    d.linearDamping = s.linearDamping;
    d.angularDamping = s.angularDamping;
    d.gravityScale = s.gravityScale;
    d.fixedRotation = s.fixedRotation;
    d.bullet = s.bullet;
    d.allowSleep = s.allowSleep;
    d.awake = s.awake;
    s.body = world.CreateBody(&d);
    for (const ShapeDef& shape : s.shapes) attach(s.body, shape);
    s.state = State::Active;
    if (focused) s.cell = cellOf(s.position);
    s.activePos = static_cast<uint32_t>(active.size());
    active.push_back(i);
    if (s.type != BodyType::Static) addMoving(i);
  }

  // Takes the body out of Box2D, keeping its state (a pending force goes with the b2Body).
  void dematerialise(uint32_t i) {
    Slot& s = slots[i];
    b2Body* b = s.body;
    s.position = poseOf(b);
    s.angle = b->GetAngle();
    s.velocity = b->GetLinearVelocity();
    s.angularVelocity = b->GetAngularVelocity();
    s.awake = b->IsAwake();
#ifdef __EMSCRIPTEN__
    shapeData.release(b);
#endif
    world.DestroyBody(b);
    s.body = nullptr;
    removeAt(active, s.activePos, &Slot::activePos);
    if (s.type != BodyType::Static) removeAt(moving, s.movingPos, &Slot::movingPos);
  }

  void file(uint32_t i) {
    grid.insert(i, cellOf(slots[i].position));
    if (slots[i].state != State::Parked) parkEvents.push_back({slots[i].userData, true});
    slots[i].state = State::Parked;
  }

  void park(uint32_t i) {
    if (!slots[i].allowSleep) return;  // a body that never sleeps is never parked either
    dematerialise(i);
    file(i);
  }

  // Puts an enabled body that is neither in Box2D nor in the grid where the focus wants it.
  void place(uint32_t i) {
    if (!focused || !slots[i].allowSleep || grid.inner().contains(cellOf(slots[i].position))) {
      materialise(i);
    } else {
      file(i);
    }
  }

  // ---- focus --------------------------------------------------------------------------------
  void parkOutside(const GridWindow& keep) {
    for (std::size_t k = active.size(); k-- > 0;) {
      const uint32_t i = active[k];
      if (!keep.contains(slots[i].cell)) park(i);  // swaps in an already visited entry
    }
  }

  // Starts the grid afresh; the only pass that touches every body, run when the focus is
  // first set or the radius changes too much for the current cells.
  void regrid(b2Vec2 focus, float radius) {
    focused = true;
    grid.reset(radius / kCellsPerRadius);
    grid.moveFocus(focus.x, focus.y, radius, woken);  // nothing is filed, so nothing wakes
    // Box2D forgets a destroyed proxy by scanning its whole move buffer, which holds every
    // proxy added since the last step: before the first step, the whole track. Pairing them
    // now, as the next step would anyway, empties it so parking them is not quadratic.
    const_cast<b2ContactManager&>(world.GetContactManager()).FindNewContacts();
    for (uint32_t i = 0; i < slots.size(); ++i) {
      Slot& s = slots[i];
      if (s.state == State::Active) {
        s.cell = cellOf(poseOf(s.body));
      } else if (s.state == State::Parked) {
        place(i);
      }
    }
    parkOutside(grid.outer());
  }

  // Moves Box2D's zero near the focus once the focus is far from it (see the top of the file).
  void followWithOrigin(b2Vec2 focus) {
    if (std::fabs(focus.x - origin.x) <= kOriginReach && std::fabs(focus.y - origin.y) <= kOriginReach) return;
    const b2Vec2 next(kOriginStep * std::round(focus.x / kOriginStep), kOriginStep * std::round(focus.y / kOriginStep));
    world.ShiftOrigin(next - origin);
    origin = next;
  }

  // The zero moves after the far bodies have left Box2D and before the near ones come in, so
  // only bodies near both the old zero and the new one are ever shifted (exactly).
  void setFocus(b2Vec2 focus, float radius) {
    const float cells = focused ? radius / grid.cellSize() : 0.0f;
    if (cells < kMinCellsPerRadius || cells > kMaxCellsPerRadius) {
      regrid(focus, radius);
      followWithOrigin(focus);
      return;
    }
    woken.clear();
    if (!grid.moveFocus(focus.x, focus.y, radius, woken)) return;
    parkOutside(grid.outer());
    followWithOrigin(focus);
    for (uint32_t i : woken) materialise(i);
  }

  // ---- stepping -----------------------------------------------------------------------------
  void step(float dt) {
    listener.begins.clear();
    world.Step(dt, kVelocityIterations, kPositionIterations);
    stepMilliseconds += world.GetProfile().step;
    moved.clear();
    for (std::size_t k = moving.size(); k-- > 0;) {
      const uint32_t i = moving[k];
      Slot& s = slots[i];
      const b2Body* b = s.body;
      if (!b->IsAwake()) continue;
      const b2Vec2 p = poseOf(b);
      moved.push_back({idOf(i), s.userData, fromB2(p), b->GetAngle()});
      if (focused) {
        s.cell = cellOf(p);
        if (!grid.outer().contains(s.cell)) park(i);  // swaps in an already visited entry
      }
    }
  }

  // ---- body life ----------------------------------------------------------------------------
  BodyId create(const BodyDef& def) {
    const bool ok = knownType(def.type) && sane(def.position) && sane(def.angle) && sane(def.velocity) &&
                    sane(def.angularVelocity) && sane(def.gravityScale) && sane(def.linearDamping) &&
                    sane(def.angularDamping) && def.linearDamping >= 0.0f && def.angularDamping >= 0.0f;
    if (!ok) return kNoBody;
    uint32_t i = 0;
    if (!freeSlots.empty()) {
      i = freeSlots.back();
      freeSlots.pop_back();
    } else if (slots.size() <= kIndexMask) {
      i = static_cast<uint32_t>(slots.size());
      slots.emplace_back().index = i;
    } else {
      return kNoBody;
    }
    Slot& s = slots[i];
    s.type = def.type;
    s.position = toB2(def.position);
    s.angle = def.angle;
    const bool moves = def.type != BodyType::Static;
    s.velocity = moves ? toB2(def.velocity) : b2Vec2(0.0f, 0.0f);
    s.angularVelocity = moves ? def.angularVelocity : 0.0f;
    s.gravityScale = def.gravityScale;
    s.linearDamping = def.linearDamping;
    s.angularDamping = def.angularDamping;
    s.fixedRotation = def.fixedRotation;
    s.bullet = def.bullet;
    s.allowSleep = def.allowSleep;
    s.awake = true;
    s.userData = def.userData;
    s.shapes.clear();
    ++living;
    place(i);
    return idOf(i);
  }

  void destroy(BodyId id) {
    Slot* s = find(id);
    if (!s) return;
    const uint32_t i = indexOf(*s);
    if (s->state == State::Active) dematerialise(i);
    grid.remove(i);
    for (BodyMotion& m : moved) {
      if (m.id == id) m.id = kNoBody;
    }
    s->state = State::Free;
    s->shapes.clear();
    if (++s->generation <= kMaxGeneration) freeSlots.push_back(i);
    --living;
  }

  bool addShape(BodyId id, const ShapeDef& def) {
    Slot* s = find(id);
    if (!s) return false;
    ShapeDef shape = def;
    shape.offset = {def.offset.x * invScale, def.offset.y * invScale};
    shape.radius = def.radius * invScale;
    shape.size = {def.size.x * invScale, def.size.y * invScale};
    shape.density = def.density * scale * scale;  // so mass comes out in world units
    const bool circle = def.kind == ShapeDef::Kind::Circle;
    const bool box = def.kind == ShapeDef::Kind::Box;
    const bool extentOk = circle ? shape.radius >= kMinRadius && shape.radius <= kMaxExtent
                                 : shape.size.x >= kMinSide && shape.size.y >= kMinSide &&
                                       shape.size.x <= kMaxExtent && shape.size.y <= kMaxExtent;
    const bool ok = (circle || box) && extentOk && std::fabs(shape.offset.x) <= kMaxOffset &&
                    std::fabs(shape.offset.y) <= kMaxOffset && sane(shape.density) &&
                    shape.density >= 0.0f && sane(def.friction) && def.friction >= 0.0f &&
                    sane(def.restitution) && def.restitution >= 0.0f;
    if (!ok) return false;
    s->shapes.push_back(shape);
    if (s->state == State::Active) attach(s->body, shape);
    return true;
  }

  float massOf(const Slot& s) const {
    if (s.state == State::Active) return s.body->GetMass();
    if (s.type != BodyType::Dynamic) return 0.0f;
    float m = 0.0f;
    for (const ShapeDef& shape : s.shapes) m += shapeMass(shape);
    return m > 0.0f ? m : 1.0f;  // Box2D's rule for a dynamic body without mass
  }
};

// ---- PhysicsWorld ---------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Vec2 gravity, float unitsPerMeter)
    : impl_(std::make_unique<Impl>(gravity, unitsPerMeter)) {}

PhysicsWorld::~PhysicsWorld() = default;

BodyId PhysicsWorld::createBody(const BodyDef& def) { return impl_->create(def); }

void PhysicsWorld::destroyBody(BodyId id) { impl_->destroy(id); }

bool PhysicsWorld::valid(BodyId id) const { return impl_->find(id) != nullptr; }

bool PhysicsWorld::addShape(BodyId id, const ShapeDef& shape) { return impl_->addShape(id, shape); }

void PhysicsWorld::setTransform(BodyId id, Vec2 position, float angle) {
  Slot* s = impl_->find(id);
  if (!s || !sane(position) || !sane(angle)) return;
  const uint32_t i = impl_->indexOf(*s);
  const b2Vec2 p = impl_->toB2(position);
  const bool moves = s->type != BodyType::Static;
  switch (s->state) {
    case State::Active:
      s->body->SetTransform(impl_->intoBox2D(p), angle);
      if (moves) s->body->SetAwake(true);
      if (impl_->focused) {
        s->cell = impl_->cellOf(p);
        if (!impl_->grid.outer().contains(s->cell)) impl_->park(i);
      }
      break;
    case State::Parked:
      impl_->grid.remove(i);
      s->position = p;
      s->angle = angle;
      s->awake = moves;
      impl_->place(i);
      break;
    case State::Disabled:
      s->position = p;
      s->angle = angle;
      s->awake = moves;
      break;
    case State::Free: break;
  }
}

Vec2 PhysicsWorld::position(BodyId id) const {
  const Slot* s = impl_->find(id);
  if (!s) return {};
  return impl_->fromB2(s->body ? impl_->poseOf(s->body) : s->position);
}

float PhysicsWorld::angle(BodyId id) const {
  const Slot* s = impl_->find(id);
  if (!s) return 0.0f;
  return s->body ? s->body->GetAngle() : s->angle;
}

Vec2 PhysicsWorld::velocity(BodyId id) const {
  const Slot* s = impl_->find(id);
  if (!s) return {};
  return impl_->fromB2(s->body ? s->body->GetLinearVelocity() : s->velocity);
}

void PhysicsWorld::setVelocity(BodyId id, Vec2 velocity) {
  Slot* s = impl_->find(id);
  if (!s || !sane(velocity) || s->type == BodyType::Static) return;
  const b2Vec2 v = impl_->toB2(velocity);
  if (s->body) {
    s->body->SetLinearVelocity(v);
  } else {
    s->velocity = v;
    if (v.x != 0.0f || v.y != 0.0f) s->awake = true;
  }
}

float PhysicsWorld::angularVelocity(BodyId id) const {
  const Slot* s = impl_->find(id);
  if (!s) return 0.0f;
  return s->body ? s->body->GetAngularVelocity() : s->angularVelocity;
}

void PhysicsWorld::setAngularVelocity(BodyId id, float omega) {
  Slot* s = impl_->find(id);
  if (!s || !sane(omega) || s->type == BodyType::Static) return;
  if (s->body) {
    s->body->SetAngularVelocity(omega);
  } else {
    s->angularVelocity = omega;
    if (omega != 0.0f) s->awake = true;
  }
}

float PhysicsWorld::mass(BodyId id) const {
  const Slot* s = impl_->find(id);
  return s ? impl_->massOf(*s) : 0.0f;
}

uint64_t PhysicsWorld::userData(BodyId id) const {
  const Slot* s = impl_->find(id);
  return s ? s->userData : 0;
}

BodyType PhysicsWorld::type(BodyId id) const {
  const Slot* s = impl_->find(id);
  return s ? s->type : BodyType::Static;
}

bool PhysicsWorld::isActive(BodyId id) const {
  const Slot* s = impl_->find(id);
  return s && s->state == State::Active;
}

bool PhysicsWorld::isEnabled(BodyId id) const {
  const Slot* s = impl_->find(id);
  return s && s->state != State::Disabled;
}

void PhysicsWorld::addForce(BodyId id, Vec2 force) {
  Slot* s = impl_->find(id);
  // A parked body is not simulated, so a force for "the next step" has nothing to act on.
  if (!s || !s->body || !sane(force)) return;
  s->body->ApplyForceToCenter(impl_->toB2(force), true);
}

void PhysicsWorld::addImpulse(BodyId id, Vec2 impulse) {
  Slot* s = impl_->find(id);
  if (!s || !sane(impulse) || s->type != BodyType::Dynamic) return;
  const b2Vec2 j = impl_->toB2(impulse);
  if (s->body) {
    s->body->ApplyLinearImpulseToCenter(j, true);
  } else {
    const float invMass = 1.0f / impl_->massOf(*s);
    s->velocity += invMass * j;
    s->awake = true;
  }
}

void PhysicsWorld::addTorque(BodyId id, float torque) {
  Slot* s = impl_->find(id);
  if (!s || !s->body || !sane(torque)) return;
  s->body->ApplyTorque(torque * impl_->invScale * impl_->invScale, true);
}

void PhysicsWorld::setType(BodyId id, BodyType type) {
  Slot* s = impl_->find(id);
  if (!s || !knownType(type) || s->type == type) return;
  const uint32_t i = impl_->indexOf(*s);
  const bool movedBefore = s->type != BodyType::Static;
  const bool movesNow = type != BodyType::Static;
  s->type = type;
  if (s->body) {
    s->body->SetType(mv::toB2(type));
    if (movedBefore && !movesNow) impl_->removeAt(impl_->moving, s->movingPos, &Slot::movingPos);
    if (!movedBefore && movesNow) impl_->addMoving(i);
  } else {
    s->awake = movesNow;
    if (!movesNow) {
      s->velocity.SetZero();
      s->angularVelocity = 0.0f;
    }
  }
}

void PhysicsWorld::setGravityScale(BodyId id, float scale) {
  Slot* s = impl_->find(id);
  if (!s || !sane(scale)) return;
  s->gravityScale = scale;
  if (s->body) s->body->SetGravityScale(scale);
}

void PhysicsWorld::setEnabled(BodyId id, bool enabled) {
  Slot* s = impl_->find(id);
  if (!s || enabled == (s->state != State::Disabled)) return;
  const uint32_t i = impl_->indexOf(*s);
  if (enabled) {
    impl_->place(i);
    return;
  }
  if (s->state == State::Active) impl_->dematerialise(i);
  impl_->grid.remove(i);
  s->state = State::Disabled;
}

void PhysicsWorld::step(float dt) {
  if (!(dt > 0.0f) || !sane(dt)) return;
  impl_->step(dt);
}

const std::vector<ContactBegin>& PhysicsWorld::contactBegins() const { return impl_->listener.begins; }

const std::vector<BodyMotion>& PhysicsWorld::moved() const { return impl_->moved; }

std::vector<ParkEvent>& PhysicsWorld::parkEvents() { return impl_->parkEvents; }

double PhysicsWorld::box2dStepMilliseconds() const { return impl_->stepMilliseconds; }

void PhysicsWorld::setFocus(Vec2 focus, float radius) {
  if (!sane(focus) || !sane(radius) || !(radius * impl_->invScale >= kMinFocusRadius)) return;
  impl_->setFocus(impl_->toB2(focus), radius * impl_->invScale);
}

std::size_t PhysicsWorld::bodyCount() const { return impl_->living; }

std::size_t PhysicsWorld::activeBodyCount() const { return impl_->active.size(); }

std::vector<BodyState> PhysicsWorld::activeBodies() const {
  const Impl& w = *impl_;
  std::vector<BodyState> out;
  out.reserve(w.active.size());
  for (const uint32_t i : w.active) {
    const Slot& s = w.slots[i];
    const b2Body* b = s.body;
    BodyState st;
    st.def.type = s.type;
    st.def.position = w.fromB2(w.poseOf(b));
    st.def.angle = b->GetAngle();
    st.def.velocity = w.fromB2(b->GetLinearVelocity());
    st.def.angularVelocity = b->GetAngularVelocity();
    st.def.gravityScale = b->GetGravityScale();
    st.def.linearDamping = b->GetLinearDamping();
    st.def.angularDamping = b->GetAngularDamping();
    st.def.fixedRotation = b->IsFixedRotation();
    st.def.bullet = b->IsBullet();
    st.def.allowSleep = b->IsSleepingAllowed();
    st.def.userData = s.userData;
    st.awake = b->IsAwake();
    for (ShapeDef shape : s.shapes) {  // the slot keeps them in Box2D units
      shape.offset = w.fromB2(b2Vec2(shape.offset.x, shape.offset.y));
      shape.radius *= w.scale;
      shape.size = w.fromB2(b2Vec2(shape.size.x, shape.size.y));
      shape.density *= w.invScale * w.invScale;
      st.shapes.push_back(shape);
    }
    out.push_back(std::move(st));
  }
  return out;
}

}  // namespace mv

// ---- Box2D's profiling timer, made to measure nothing ------------------------------------------
//
// Box2D 2.4 times every phase of its step for b2World::GetProfile(): about 28 b2Timer calls a
// step, each a gettimeofday(), which on this machine is over half of what a step of the track
// costs (0.83 µs of 1.3). The game never reads the profile, and Debian's libbox2d is built with
// the timer in and no switch to leave it out. The timer's three members are exported functions
// of the shared library, which Box2D's own code calls through the dynamic linker; defined here,
// in this file (always linked: the world needs it), they are the program's own, and the dynamic
// linker binds Box2D's calls to the program's definitions first, as for any symbol a program
// defines itself. Nothing of Box2D is copied or changed; GetProfile() reads zeros. The browser
// build links Box2D statically from its sources and keeps Box2D's own timer.
//
// The benchmarks that compare a frame with a bare Box2D step also measure both with the timer
// running as Debian's build runs it (mv::setBox2dTimer): one clock reading per call, as there.
#if !defined(__EMSCRIPTEN__) && defined(__linux__)
namespace {
bool gBox2dTimer = false;
}  // namespace

void mv::setBox2dTimer(bool on) { gBox2dTimer = on; }

b2Timer::b2Timer() : m_start_sec(0), m_start_usec(0) { Reset(); }
void b2Timer::Reset() {
  if (!gBox2dTimer) return;
  timeval t;
  gettimeofday(&t, nullptr);
  m_start_sec = static_cast<unsigned long long>(t.tv_sec);
  m_start_usec = static_cast<unsigned long long>(t.tv_usec);
}
float b2Timer::GetMilliseconds() const {
  if (!gBox2dTimer) return 0.0f;
  timeval t;
  gettimeofday(&t, nullptr);
  const double ms = 1000.0 * (static_cast<double>(t.tv_sec) - static_cast<double>(m_start_sec)) +
                    0.001 * (static_cast<double>(t.tv_usec) - static_cast<double>(m_start_usec));
  return static_cast<float>(ms);
}
#else
void mv::setBox2dTimer(bool) {}
#endif
