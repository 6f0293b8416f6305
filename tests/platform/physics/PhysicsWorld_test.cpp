// PhysicsWorld_test.cpp — motion, contacts, handles and the parking of far bodies, and the
// grid that decides the parking. Needs GoogleTest and the platform library (Box2D inside).
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SpatialGrid.h"

#include <gtest/gtest.h>

#include <cmath>

#include <algorithm>
#include <limits>
#include <numbers>
#include <set>
#include <utility>
#include <vector>

namespace mv {
namespace {

// A step is 0.02 s, and the step counts below rest on it: 60 steps are 1.2 s, long enough for a
// resting body to fall asleep, and 50 steps are the one second of the far-out tests.
constexpr float kDt = 1.0f / 50.0f;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Density, category and mask keep the defaults of ShapeDef. The mass checks below count on that
// default density being 1, so a circle of radius 1 weighs pi.
ShapeDef circle(float radius, uint64_t userData = 0, bool trigger = false) {
  ShapeDef s;
  s.kind = ShapeDef::Kind::Circle;
  s.radius = radius;
  s.userData = userData;
  s.isTrigger = trigger;
  return s;
}

// The size is the full width and height, not half of them: at density 1 a box of {2, 2} weighs 4.
ShapeDef box(Vec2 size, uint64_t userData = 0, bool trigger = false) {
  ShapeDef s;
  s.kind = ShapeDef::Kind::Box;
  s.size = size;
  s.userData = userData;
  s.isTrigger = trigger;
  return s;
}

// The user data here belongs to the body and is what forEachMoved hands out; the shape carries its
// own, which the contact begins report. A rejected shape fails the test but does not end it, so
// the id comes back either way.
BodyId addBody(PhysicsWorld& w, BodyType type, Vec2 position, const ShapeDef& shape, Vec2 velocity = {},
               uint64_t userData = 0) {
  BodyDef d;
  d.type = type;
  d.position = position;
  d.velocity = velocity;
  d.userData = userData;
  const BodyId id = w.createBody(d);
  EXPECT_TRUE(w.addShape(id, shape));
  return id;
}

// The tolerance holds for each axis by itself, not for the distance between the two points.
void expectNear(Vec2 actual, Vec2 expected, float tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
}

// Every begin of `steps` steps, in order.
std::vector<ContactBegin> runAndCollect(PhysicsWorld& w, int steps) {
  std::vector<ContactBegin> all;
  for (int i = 0; i < steps; ++i) {
    w.step(kDt);
    // Copied after each step, because the world's list holds the begins of its latest step only
    // and the next step replaces them.
    all.insert(all.end(), w.contactBegins().begin(), w.contactBegins().end());
  }
  return all;
}

// Which shape of a pair comes first in a begin is left open, so both orders count.
bool isPair(const ContactBegin& c, uint64_t x, uint64_t y) {
  return (c.a == x && c.b == y) || (c.a == y && c.b == x);
}

// ---- motion, in two length scales so the unit conversions are exercised ------------------------

struct Scale {
  float unitsPerMeter;
  float radius;  // a body of about one Box2D metre
  // In game units per second, like the positions: {300, -400} at 10 units per metre is the same 50
  // m/s as {30, -40} at 1.
  Vec2 velocity;
};

class Motion : public ::testing::TestWithParam<Scale> {};

// Both rows are the same motion to Box2D, a body of radius 0.5 m at 50 m/s. At 1 unit per metre a
// forgotten conversion changes nothing; the row with 10 is the one that shows it.
INSTANTIATE_TEST_SUITE_P(Scales, Motion,
                         ::testing::Values(Scale{1.0f, 0.5f, {30.0f, -40.0f}},
                                           Scale{10.0f, 5.0f, {300.0f, -400.0f}}));

TEST_P(Motion, BodyMovesByVelocityTimesDt) {
  const Scale p = GetParam();
  PhysicsWorld w({0, 0}, p.unitsPerMeter);
  const BodyId id = addBody(w, BodyType::Dynamic, {1, 2}, circle(p.radius), p.velocity);
  w.step(kDt);
  // With the first scale, one step leads from {1, 2} to {1.6, 1.2}, and ten steps lead to {7, -6}.
  expectNear(w.position(id), Vec2{1, 2} + p.velocity * kDt, 1e-3f * p.unitsPerMeter);
  // Starts at 1 because one step has already run, which makes ten in all.
  for (int i = 1; i < 10; ++i) w.step(kDt);
  expectNear(w.position(id), Vec2{1, 2} + p.velocity * (10 * kDt), 1e-3f * p.unitsPerMeter);
  expectNear(w.velocity(id), p.velocity, 1e-3f);
}

TEST_P(Motion, GravityIsScaledPerBody) {
  const Scale p = GetParam();
  // Gravity is given in game units too, so it grows with the scale and stays 10 m/s² for Box2D.
  // With 1 unit per metre and a gravity scale of 2, one step gives a velocity of -0.4.
  const Vec2 g{0.0f, -10.0f * p.unitsPerMeter};
  for (float scale : {0.0f, 0.5f, 2.0f}) {
    PhysicsWorld w(g, p.unitsPerMeter);
    const BodyId id = addBody(w, BodyType::Dynamic, {}, circle(p.radius));
    w.setGravityScale(id, scale);
    w.step(kDt);
    expectNear(w.velocity(id), g * (scale * kDt), 1e-4f * p.unitsPerMeter);
  }
}

TEST_P(Motion, ForceAndTorqueActForOneStepOnly) {
  const Scale p = GetParam();
  PhysicsWorld w({0, 0}, p.unitsPerMeter);
  const BodyId id = addBody(w, BodyType::Dynamic, {}, circle(p.radius));
  // Mass is density times the area in game units, not in square metres: about 0.785 for radius 0.5
  // and 78.5 for radius 5. The inertia is that of a solid disc, half of m times r squared.
  const float m = 1.0f * std::numbers::pi_v<float> * p.radius * p.radius;
  const float inertia = 0.5f * m * p.radius * p.radius;
  ASSERT_NEAR(w.mass(id), m, 1e-3f * m);

  w.addForce(id, {600.0f, 0.0f});
  w.addTorque(id, 50.0f);
  w.step(kDt);
  // A force acts for the length of one step, so dv is F / m * dt: about 15.3 at the first scale
  // and 0.153 at the second. The tolerances are relative because the two results lie so far apart.
  const float dv = 600.0f / m * kDt;
  const float dw = 50.0f / inertia * kDt;
  EXPECT_NEAR(w.velocity(id).x, dv, 1e-3f * dv);
  EXPECT_NEAR(w.angularVelocity(id), dw, 1e-3f * dw);
  // Nothing is applied before this step. The same velocities afterwards show that the force and
  // the torque were used up by the first step, and that nothing damps the body by default.
  w.step(kDt);
  EXPECT_NEAR(w.velocity(id).x, dv, 1e-3f * dv);
  EXPECT_NEAR(w.angularVelocity(id), dw, 1e-3f * dw);
}

TEST_P(Motion, ImpulseChangesVelocityAtOnce) {
  const Scale p = GetParam();
  PhysicsWorld w({0, 0}, p.unitsPerMeter);
  const BodyId id = addBody(w, BodyType::Dynamic, {}, box({2 * p.radius, 2 * p.radius}));
  const float m = w.mass(id);
  ASSERT_NEAR(m, 4 * p.radius * p.radius, 1e-3f * m);
  // The impulse is a multiple of the mass, so the velocity has to change by 20 whatever the body
  // weighs. It is read before any step, since an impulse does not wait for one.
  w.addImpulse(id, {0.0f, 20.0f * m});
  expectNear(w.velocity(id), {0.0f, 20.0f}, 1e-3f);
  w.step(kDt);
  expectNear(w.position(id), {0.0f, 20.0f * kDt}, 1e-3f * p.unitsPerMeter);
}

TEST_P(Motion, TeleportMovesAndWakesASleepingBody) {
  const Scale p = GetParam();
  PhysicsWorld w({0, 0}, p.unitsPerMeter);
  const BodyId id = addBody(w, BodyType::Dynamic, {}, circle(p.radius));
  for (int i = 0; i < 60; ++i) w.step(kDt);  // resting bodies fall asleep after half a second
  // Makes sure the body really sleeps. Otherwise the entry expected after the teleport could come
  // from a body that had been awake all along.
  ASSERT_TRUE(w.moved().empty());

  w.setTransform(id, {7.0f, -3.0f}, 1.25f);
  expectNear(w.position(id), {7.0f, -3.0f}, 1e-5f * p.unitsPerMeter);
  EXPECT_FLOAT_EQ(w.angle(id), 1.25f);
  w.step(kDt);
  // The body has no velocity, so it is the teleport alone that puts it in the list, with its new
  // place.
  ASSERT_EQ(w.moved().size(), 1u);
  EXPECT_EQ(w.moved()[0].id, id);
  expectNear(w.moved()[0].position, {7.0f, -3.0f}, 1e-5f * p.unitsPerMeter);
}

TEST(PhysicsWorldMoved, ReportsAwakeMovingBodiesAndSkipsOnesDestroyedMeanwhile) {
  // The three bodies are told apart by their user data 1, 2 and 3. The static one must not turn
  // up, as it never moves.
  PhysicsWorld w;
  addBody(w, BodyType::Static, {0, 0}, box({1, 1}), {}, 1);
  const BodyId kinematic = addBody(w, BodyType::Kinematic, {5, 0}, box({1, 1}), {1, 0}, 2);
  const BodyId dynamic = addBody(w, BodyType::Dynamic, {-5, 0}, circle(0.5f), {0, 1}, 3);
  w.step(kDt);

  std::vector<std::pair<uint64_t, Vec2>> seen;
  w.forEachMoved([&](uint64_t ud, Vec2 pos, float) { seen.emplace_back(ud, pos); });
  ASSERT_EQ(seen.size(), 2u);
  // The order of the visits is left open. The position handed to the callback must equal what the
  // body itself answers, exactly and not just nearly.
  for (const auto& [ud, pos] : seen) {
    ASSERT_TRUE(ud == 2 || ud == 3);
    EXPECT_EQ(pos, w.position(ud == 2 ? kinematic : dynamic));
  }

  // The first body visited destroys the other: the other must not be reported any more.
  int calls = 0;
  // No step has run since the first pass, so both bodies are still in the list of moved ones. Each
  // visit destroys the other body, so the check works whichever comes first: the walk has to look
  // again at whether a body still exists before it reports it.
  w.forEachMoved([&](uint64_t ud, Vec2, float) {
    ++calls;
    w.destroyBody(ud == 2 ? dynamic : kinematic);
  });
  EXPECT_EQ(calls, 1);
}

// ---- contacts ------------------------------------------------------------------------------------

TEST(PhysicsWorldContacts, BeginIsReportedOnceWithBothShapes) {
  for (bool trigger : {true, false}) {
    SCOPED_TRACE(trigger ? "trigger" : "solid");
    PhysicsWorld w;
    // At 10 units per second the ball covers 12 units in the 60 steps. The box spans y 4 to 6, so
    // a ball that gets through ends well above 6, while a stopped one stays below the box with its
    // centre near 3.5.
    const BodyId ball = addBody(w, BodyType::Dynamic, {0, 0}, circle(0.5f, 11), {0, 10});
    addBody(w, BodyType::Static, {0, 5}, box({2, 2}, 22, trigger));

    const std::vector<ContactBegin> begins = runAndCollect(w, 60);
    ASSERT_EQ(begins.size(), 1u);
    EXPECT_TRUE(isPair(begins[0], 11, 22));
    EXPECT_EQ(begins[0].trigger, trigger);
    // A trigger lets the ball through, a solid box stops it.
    EXPECT_EQ(w.position(ball).y > 6.0f, trigger);
  }
}

TEST(PhysicsWorldContacts, BeginsLastForTheirStepOnly) {
  PhysicsWorld w;
  // The ball starts inside the trigger and stays there. The overlap still exists in the second
  // step, but only its start counts as a begin.
  addBody(w, BodyType::Dynamic, {0, 0}, circle(0.5f, 1));
  addBody(w, BodyType::Static, {0, 0}, box({2, 2}, 2, true));
  w.step(kDt);
  ASSERT_EQ(w.contactBegins().size(), 1u);
  w.step(kDt);
  EXPECT_TRUE(w.contactBegins().empty());
}

TEST(PhysicsWorldContacts, CategoryAndMaskDecideWhoMeets) {
  constexpr uint16_t kPlanet = 0x0002, kShot = 0x0004;
  struct Case {
    const char* name;
    uint16_t shotCategory, shotMask, planetCategory, planetMask;
    bool meet;
  };
  // Two shapes meet only if each one's mask holds the other's category. In the second row the
  // shot's mask is 0xFFFD, which lacks the planet's 0x0002, so nothing is reported although the
  // planet accepts everything; the third row is the same from the other side.
  const Case cases[] = {
      {"defaults", 0x0001, 0xFFFF, 0x0001, 0xFFFF, true},
      {"shot ignores planets", kShot, static_cast<uint16_t>(0xFFFF & ~kPlanet), kPlanet, 0xFFFF, false},
      {"planet ignores shots", kShot, 0xFFFF, kPlanet, static_cast<uint16_t>(0xFFFF & ~kShot), false},
      {"both accept", kShot, kPlanet, kPlanet, kShot, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PhysicsWorld w;
    ShapeDef shot = circle(0.2f, 1);
    shot.category = c.shotCategory;
    shot.mask = c.shotMask;
    ShapeDef planet = circle(2.0f, 2, true);
    planet.category = c.planetCategory;
    planet.mask = c.planetMask;
    // Shot and planet overlap from the start, their centres 1 apart with radii adding up to 2.2. A
    // missing begin is therefore down to the filter and not to the distance.
    addBody(w, BodyType::Dynamic, {0, 0}, shot);
    addBody(w, BodyType::Static, {0, 1}, planet);
    EXPECT_EQ(runAndCollect(w, 3).size(), c.meet ? 1u : 0u);
  }
}

TEST(PhysicsWorldContacts, ShapesOfOneBodyNeverMeet) {
  PhysicsWorld w;
  const BodyId id = addBody(w, BodyType::Dynamic, {0, 0}, circle(1.0f, 1));
  // The box lies wholly inside the circle, and it is a trigger with the default filter: on another
  // body this overlap would be reported.
  ASSERT_TRUE(w.addShape(id, box({1, 1}, 2, true)));
  EXPECT_TRUE(runAndCollect(w, 3).empty());
}

// ---- handles and bad input --------------------------------------------------------------------

TEST(PhysicsWorldHandles, StaleHandleIsANoOpAndNeverHitsTheSlotsNextBody) {
  PhysicsWorld w;
  const BodyId old = addBody(w, BodyType::Dynamic, {1, 1}, circle(0.5f));
  w.destroyBody(old);
  // Made before the stale handle is used, so there is a body in the world that a wrongly matched
  // handle could hit.
  const BodyId fresh = addBody(w, BodyType::Dynamic, {5, 5}, circle(0.5f), {}, 9);
  ASSERT_NE(fresh, old);

  EXPECT_FALSE(w.valid(old));
  // Every call would leave a mark on the new body if it got through: another place, a velocity of
  // {3, 3}, a static type, or no place in the simulation. The checks on `fresh` below look for
  // these marks.
  w.destroyBody(old);
  w.setTransform(old, {100, 100}, 1);
  w.setVelocity(old, {3, 3});
  w.addImpulse(old, {3, 3});
  w.addForce(old, {3, 3});
  w.setType(old, BodyType::Static);
  w.setEnabled(old, false);
  EXPECT_FALSE(w.addShape(old, circle(1)));
  // Questions about a body that is gone answer with zeros and false; they do not fail.
  EXPECT_EQ(w.position(old), Vec2{});
  EXPECT_EQ(w.velocity(old), Vec2{});
  EXPECT_EQ(w.mass(old), 0.0f);
  EXPECT_EQ(w.userData(old), 0u);
  EXPECT_FALSE(w.isActive(old));

  EXPECT_TRUE(w.valid(fresh));
  EXPECT_EQ(w.bodyCount(), 1u);
  EXPECT_EQ(w.position(fresh), (Vec2{5, 5}));
  EXPECT_EQ(w.velocity(fresh), Vec2{});
  EXPECT_EQ(w.type(fresh), BodyType::Dynamic);
  EXPECT_TRUE(w.isActive(fresh));
  EXPECT_FALSE(w.valid(kNoBody));
  EXPECT_FALSE(w.valid(0xFFFFFFFFu));
}

TEST(PhysicsWorldHandles, ReusedSlotNeverRevivesAnOldHandle) {
  PhysicsWorld w;
  const BodyId first = w.createBody({});
  w.destroyBody(first);
  // Holds every handle given out, the first included, so a repeat shows up even if it comes
  // thousands of reuses later. With at most one body alive at a time, the world can use the same
  // slot over and over.
  std::set<BodyId> issued{first};
  for (int i = 0; i < 10000; ++i) {
    const BodyId id = w.createBody({});
    ASSERT_TRUE(issued.insert(id).second) << "handle issued twice after " << i << " reuses";
    w.destroyBody(id);
  }
  EXPECT_EQ(w.bodyCount(), 0u);
}

TEST(PhysicsWorldHandles, BadInputIsRejectedAndTheWorldGoesOn) {
  PhysicsWorld w;
  struct BodyCase {
    const char* name;
    void (*spoil)(BodyDef&);
  };
  const BodyCase bodies[] = {
      {"NaN position", [](BodyDef& d) { d.position.x = kNaN; }},
      {"infinite velocity", [](BodyDef& d) { d.velocity.y = kInf; }},
      {"NaN angle", [](BodyDef& d) { d.angle = kNaN; }},
      {"negative damping", [](BodyDef& d) { d.linearDamping = -1.0f; }},
      {"unknown type", [](BodyDef& d) { d.type = static_cast<BodyType>(7); }},
  };
  for (const BodyCase& c : bodies) {
    BodyDef d;
    // Only one field differs from a default BodyDef, so the refusal can be put down to that field.
    c.spoil(d);
    EXPECT_EQ(w.createBody(d), kNoBody) << c.name;
  }

  const BodyId id = addBody(w, BodyType::Dynamic, {0, 0}, circle(0.5f), {1, 0});
  struct ShapeCase {
    const char* name;
    ShapeDef shape;
  };
  ShapeDef offsetNaN = circle(1.0f);
  offsetNaN.offset.x = kNaN;
  ShapeDef negativeDensity = box({1, 1});
  negativeDensity.density = -2.0f;
  ShapeDef unknownKind = circle(1.0f);
  unknownKind.kind = static_cast<ShapeDef::Kind>(9);
  const ShapeCase shapes[] = {
      {"negative radius", circle(-1.0f)},        {"zero radius", circle(0.0f)},
      {"flat box", box({1.0f, 0.0f})},           {"NaN box", box({kNaN, 1.0f})},
      {"infinite radius", circle(kInf)},         {"NaN offset", offsetNaN},
      {"negative density", negativeDensity},     {"unknown kind", unknownKind},
  };
  for (const ShapeCase& c : shapes) EXPECT_FALSE(w.addShape(id, c.shape)) << c.name;

  // None of these calls may change the body: it keeps its place at the origin and its velocity of
  // {1, 0}.
  w.setTransform(id, {kNaN, 0}, 0);
  w.setVelocity(id, {kInf, 0});
  w.addForce(id, {kNaN, kNaN});
  w.addImpulse(id, {kInf, 0});
  w.setGravityScale(id, kNaN);
  w.setType(id, static_cast<BodyType>(5));
  w.setFocus({kNaN, 0}, 100);
  w.setFocus({0, 0}, -1);
  // A step of an unusable length does nothing at all. The body has a velocity, so time passing
  // here would show in its position.
  for (float dt : {kNaN, -1.0f, 0.0f, kInf}) w.step(dt);
  EXPECT_EQ(w.position(id), Vec2{});
  EXPECT_EQ(w.velocity(id), (Vec2{1, 0}));
  EXPECT_EQ(w.activeBodyCount(), 1u);  // no focus took hold

  // An ordinary step then moves the body by 0.02. A NaN kept from the force or the gravity scale
  // would come out here, since it spreads into the velocity and the position.
  w.step(kDt);
  expectNear(w.position(id), {kDt, 0}, 1e-5f);
}

// ---- the grid behind parking -------------------------------------------------------------------

// One item per cell of [-10, 10]², cells of 10 units.
class SpatialGridTest : public ::testing::Test {
 protected:
  static constexpr int kHalf = 10;
  // Numbers the cells row by row, 21 to a row: (-10, -10) is 0, (0, 0) is 220 and (10, 10) is 440.
  // Each cell inside the square has a number of its own; outside it the numbers would clash or
  // wrap.
  static uint32_t itemAt(int x, int y) {
    return static_cast<uint32_t>((y + kHalf) * (2 * kHalf + 1) + x + kHalf);
  }

  void SetUp() override {
    // Items are filed by cell index, not by coordinate, whereas moveFocus takes coordinates.
    for (int y = -kHalf; y <= kHalf; ++y)
      for (int x = -kHalf; x <= kHalf; ++x) grid.insert(itemAt(x, y), {x, y});
  }

  // Items handed out by moving the focus to the middle of cell (cx, cy).
  std::set<uint32_t> moveTo(int cx, int cy) {
    std::vector<uint32_t> entered;
    // Cell 1 spans 10 to 20, so its middle is 15. Aiming at the middle keeps rounding at a cell
    // border out of these tests.
    grid.moveFocus(cx * 10.0f + 5.0f, cy * 10.0f + 5.0f, 20.0f, entered);
    return {entered.begin(), entered.end()};
  }

  // Both corners are included: (-2, -2) to (2, 2) makes 25 items.
  static std::set<uint32_t> items(int x0, int y0, int x1, int y1) {
    std::set<uint32_t> out;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) out.insert(itemAt(x, y));
    return out;
  }

  static std::set<uint32_t> unite(std::set<uint32_t> a, const std::set<uint32_t>& b) {
    a.insert(b.begin(), b.end());
    return a;
  }

  SpatialGrid grid{10.0f};
};

TEST_F(SpatialGridTest, FocusMoveHandsOutExactlyTheItemsOfEnteringCells) {
  EXPECT_EQ(moveTo(0, 0), items(-2, -2, 2, 2));  // radius 20 = 2 cells around the focus cell
  EXPECT_EQ(grid.inner(), (GridWindow{-2, -2, 2, 2}));
  // The outer window is one cell wider on every side. Bodies come in by the inner window and leave
  // by the outer one, and this gap is what keeps a body at the edge from flapping.
  EXPECT_EQ(grid.outer(), (GridWindow{-3, -3, 3, 3}));
  // The inner window is now x -1 to 3 and y -2 to 2. Only the column x = 3 is new, five items.
  EXPECT_EQ(moveTo(1, 0), items(3, -2, 3, 2));
  // The window is now x 0 to 4 and y -1 to 3. The new column x = 4 brings five items and the new
  // row y = 3 four more; their shared corner (4, 3) is counted with the column.
  EXPECT_EQ(moveTo(2, 1), unite(items(4, -1, 4, 3), items(0, 3, 3, 3)));  // diagonal: an L
  // Back the other way only the cells never handed out before still hold items.
  EXPECT_EQ(moveTo(-1, -1), unite(items(-3, -3, -3, 1), items(-2, -3, 1, -3)));
  // An item leaves the grid when it is handed out: 441 less 25, 5, 9 and 9 leaves 393.
  EXPECT_EQ(grid.size(), 21u * 21u - 25u - 5u - 9u - 9u);

  std::vector<uint32_t> none;
  // -5 lies in cell -1, where the focus already is. The radius is the same as well, so no cell can
  // enter.
  EXPECT_FALSE(grid.moveFocus(-5.0f, -5.0f, 20.0f, none));  // same cell: nothing to do
  EXPECT_TRUE(none.empty());
}

TEST_F(SpatialGridTest, MovedAndRemovedItemsAreHandedOutFromWhereTheyAreNow) {
  grid.remove(itemAt(0, 0));
  grid.remove(itemAt(0, 0));  // twice is harmless
  // Inserting an item the grid already holds files it anew and does not add a second copy, so the
  // size goes down by the removed item only.
  grid.insert(itemAt(1, 1), {9, 9});  // refiling moves it
  EXPECT_FALSE(grid.contains(itemAt(0, 0)));
  EXPECT_EQ(grid.size(), 21u * 21u - 1u);

  std::set<uint32_t> expected = items(-2, -2, 2, 2);
  expected.erase(itemAt(0, 0));
  expected.erase(itemAt(1, 1));
  EXPECT_EQ(moveTo(0, 0), expected);
  // The window is x and y from 6 to 10. Cell (9, 9) now holds two items, its own and the one moved
  // there, and both come out.
  EXPECT_EQ(moveTo(8, 8), unite(items(6, 6, 10, 10), {itemAt(1, 1)}));
}

TEST(SpatialGrid, FarAndNaNCoordinatesClampToTheEdge) {
  const SpatialGrid grid(10.0f);
  // Cells stop at 2^30 either way. A NaN has no place, so it is put at the lower edge, while 1e30
  // goes to the upper one. In the second line -15 / 10 is -1.5 and its floor is -2.
  EXPECT_EQ(grid.cellOf(kNaN, 1e30f), (GridCell{-(1 << 30), 1 << 30}));
  EXPECT_EQ(grid.cellOf(-kInf, -15.0f), (GridCell{-(1 << 30), -2}));
}

// A cell is floor(coordinate / size) for every coordinate inside the limits: whole numbers,
// fractions either side of zero, negative zero, the last fractions a float has (2^23) and the
// whole numbers beyond, up to the edge.
TEST(SpatialGrid, ACellIsTheFloorOfTheCoordinate) {
  const SpatialGrid grid(1.0f);
  // Cutting off the fraction would go wrong below zero: -0.5 belongs to cell -1, and the float
  // next to -3 on the side of zero still belongs to cell -3. 1073741760 is 2^30 - 64, the last
  // float before the limit.
  const float values[] = {0.0f,       -0.0f,      0.5f,       -0.5f,       1.0f,         -1.0f,        2.999999f,
                          -2.999999f, 1e-30f,     -1e-30f,    8388607.5f,  -8388607.5f,  8388608.0f,   -8388609.0f,
                          1e9f,       -1e9f,      1073741760.0f, -1073741760.0f, std::nextafter(-3.0f, 0.0f)};
  for (float v : values) {
    const int32_t want = static_cast<int32_t>(std::floor(v));
    // The second coordinate is the negated value, so each number is tried with both signs and on
    // both axes.
    EXPECT_EQ(grid.cellOf(v, -v), (GridCell{want, static_cast<int32_t>(std::floor(-v))})) << v;
  }
}

// ---- parking ----------------------------------------------------------------------------------

constexpr float kRadius = 100.0f;

TEST(PhysicsWorldParking, FarTriggerIsParkedKeptAndTriggersAgainWhenBack) {
  PhysicsWorld w;
  const BodyId ball = addBody(w, BodyType::Dynamic, {0, 0}, circle(0.5f, 11));
  const BodyId trigger = addBody(w, BodyType::Static, {0, 1000}, box({4, 4}, 22, true));
  EXPECT_EQ(w.activeBodyCount(), 2u);  // no focus yet: everything is simulated

  w.setFocus({0, 0}, kRadius);
  EXPECT_EQ(w.activeBodyCount(), 1u);
  EXPECT_FALSE(w.isActive(trigger));
  EXPECT_EQ(w.position(trigger), (Vec2{0, 1000}));

  w.setTransform(ball, {0, 1000}, 0);  // into the trigger, and with it out of the window
  EXPECT_EQ(w.activeBodyCount(), 0u);
  // The second round needs a new begin for the same pair. Parking takes both bodies out of the
  // simulation, so their overlap starts afresh when the focus returns.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    w.setFocus({0, 1000}, kRadius);
    EXPECT_EQ(w.activeBodyCount(), 2u);
    w.step(kDt);
    ASSERT_EQ(w.contactBegins().size(), 1u);
    EXPECT_TRUE(isPair(w.contactBegins()[0], 11, 22));
    EXPECT_TRUE(w.contactBegins()[0].trigger);
    w.setFocus({0, 0}, kRadius);
    EXPECT_EQ(w.activeBodyCount(), 0u);
  }
}

TEST(PhysicsWorldParking, ParkedDynamicBodyIsFrozenWithItsStateAndResumes) {
  PhysicsWorld w;
  // The type is left at its default, which has to be one that answers to impulses: the velocity
  // below goes from 5 to 6.
  BodyDef d;
  d.position = {0, 0};
  d.velocity = {0, 5};
  d.angle = 0.5f;
  d.angularVelocity = 2.0f;
  d.userData = 77;
  const BodyId id = w.createBody(d);
  ASSERT_TRUE(w.addShape(id, circle(0.5f)));
  w.setFocus({0, 0}, kRadius);
  w.step(kDt);
  w.addImpulse(id, {0.0f, w.mass(id)});  // changed inside Box2D, so parking must read it back
  const Vec2 pos = w.position(id);
  const float angle = w.angle(id);
  const float mass = w.mass(id);

  w.setFocus({0, 10000}, kRadius);
  ASSERT_FALSE(w.isActive(id));
  for (int i = 0; i < 10; ++i) w.step(kDt);
  EXPECT_TRUE(w.moved().empty());
  // Ten steps have passed and the place is compared exactly: a parked body keeps the values it had
  // when it was parked.
  EXPECT_EQ(w.position(id), pos);
  EXPECT_EQ(w.angle(id), angle);
  expectNear(w.velocity(id), {0, 6}, 1e-6f);
  EXPECT_EQ(w.angularVelocity(id), 2.0f);
  EXPECT_FLOAT_EQ(w.mass(id), mass);
  EXPECT_EQ(w.userData(id), 77u);

  w.setFocus({0, 0}, kRadius);
  ASSERT_TRUE(w.isActive(id));
  w.step(kDt);
  // The first step back moves it by 6 * 0.02 = 0.12 from where it was frozen, as if the time in
  // between had not passed.
  expectNear(w.position(id), pos + Vec2{0, 6 * kDt}, 1e-5f);
  EXPECT_NEAR(w.angle(id), angle + 2.0f * kDt, 1e-5f);
}

TEST(PhysicsWorldParking, BodyThatFliesOutOfTheWindowIsParked) {
  PhysicsWorld w;
  const BodyId id = addBody(w, BodyType::Dynamic, {0, 0}, circle(0.5f), {0, 80});
  w.setFocus({0, 0}, kRadius);
  // Stops as soon as the body is parked. The cap of 250 steps, 400 units of flight, ends the loop
  // if that never happens.
  for (int i = 0; i < 250 && w.isActive(id); ++i) w.step(kDt);
  EXPECT_FALSE(w.isActive(id));
  EXPECT_GT(w.position(id).y, kRadius);
  // Cells are 50 units here. The outer window reaches three cells past the focus cell, up to y =
  // 200, so the body is parked in the cell beyond, before 250.
  EXPECT_LT(w.position(id).y, 2.5f * kRadius);
  EXPECT_EQ(w.velocity(id), (Vec2{0, 80}));
}

TEST(PhysicsWorldParking, ABodyThatNeverSleepsIsNeverParked) {
  PhysicsWorld w;
  BodyDef d;
  d.type = BodyType::Dynamic;
  d.allowSleep = false;  // the player's planet
  d.position = {0, 1000};
  const BodyId far = w.createBody(d);
  ASSERT_TRUE(w.addShape(far, circle(0.5f)));
  // Made without allowSleep = false, to show that the focus does park bodies in this world.
  const BodyId flier = addBody(w, BodyType::Dynamic, {0, 0}, circle(0.5f), {0, 80});
  w.setFocus({0, 0}, kRadius);  // made far away and focused elsewhere: still in the world
  EXPECT_TRUE(w.isActive(far));
  w.setFocus({0, -5000}, kRadius);
  EXPECT_TRUE(w.isActive(far));
  w.setTransform(far, {0, 9000}, 0);
  w.step(kDt);
  EXPECT_TRUE(w.isActive(far));
  EXPECT_FALSE(w.isActive(flier)) << "the ordinary body beside it is parked as usual";
}

TEST(PhysicsWorldParking, ParkedBodyAnswersAndTakesChanges) {
  PhysicsWorld w;
  const BodyId id = addBody(w, BodyType::Dynamic, {0, 1000}, circle(1.0f));
  w.setFocus({0, 0}, kRadius);
  ASSERT_FALSE(w.isActive(id));

  w.setVelocity(id, {1, 2});
  // Three times the mass adds 3 to the velocity, so {1, 2} becomes {1, 5} at once, although the
  // body is parked.
  w.addImpulse(id, Vec2{0, 3} * w.mass(id));
  w.addForce(id, {1000, 0});  // nothing is simulated, so there is no next step to act in
  expectNear(w.velocity(id), {1, 5}, 1e-5f);
  EXPECT_TRUE(w.addShape(id, box({2, 2}, 5, true)));
  // The circle of radius 1 gives pi and the box of {2, 2} gives 4: a trigger shape adds to the
  // mass like a solid one.
  EXPECT_NEAR(w.mass(id), std::numbers::pi_v<float> + 4.0f, 1e-4f);

  w.setTransform(id, {0, 2000}, 0);  // still far
  EXPECT_FALSE(w.isActive(id));
  // Moving the body is enough to wake it, with no new setFocus. It must come back with the
  // velocity and the shape it was given while parked.
  w.setTransform(id, {10, 10}, 0);  // into the window
  ASSERT_TRUE(w.isActive(id));
  expectNear(w.velocity(id), {1, 5}, 1e-5f);
  EXPECT_NEAR(w.mass(id), std::numbers::pi_v<float> + 4.0f, 1e-3f);

  w.setTransform(id, {0, 1000}, 0);
  w.setType(id, BodyType::Static);
  EXPECT_EQ(w.velocity(id), Vec2{});
  w.destroyBody(id);
  EXPECT_FALSE(w.valid(id));
  EXPECT_EQ(w.bodyCount(), 0u);
  // The focus goes to where the body was parked. A body destroyed while parked must not come back
  // from the grid.
  w.setFocus({0, 1000}, kRadius);
  EXPECT_EQ(w.activeBodyCount(), 0u);
}

TEST(PhysicsWorldParking, BodyAtTheEdgeDoesNotFlapWithTheFocus) {
  // Cells are half the radius (50): the body sits in the cell that enters the window when
  // the focus crosses y = 50 and must stay until the focus is a whole cell further back.
  PhysicsWorld w;
  const BodyId id = addBody(w, BodyType::Static, {0, 160}, box({1, 1}));
  // From this far focus the body starts out parked, so the move to 49 tests whether it enters, not
  // whether it stays.
  w.setFocus({0, -1000}, kRadius);
  w.setFocus({0, 49}, kRadius);
  ASSERT_FALSE(w.isActive(id));
  // y 160 is in cell 3, which spans 150 to 200. With the focus in cell 0 the inner window ends at
  // cell 2; in cell 1 it ends at cell 3 and takes the body in.
  w.setFocus({0, 51}, kRadius);
  ASSERT_TRUE(w.isActive(id));
  for (float y : {49.0f, 51.0f, 49.0f, 1.0f}) {
    w.setFocus({0, y}, kRadius);
    EXPECT_TRUE(w.isActive(id)) << "focus y " << y;
  }
  // The focus drops to cell -1 and the outer window ends at cell 2, so the body goes. At y = 1 the
  // focus was still in cell 0, whose outer window reaches cell 3.
  w.setFocus({0, -1}, kRadius);
  EXPECT_FALSE(w.isActive(id));
}

TEST(PhysicsWorldParking, DisabledBodyStaysOutUntilEnabled) {
  PhysicsWorld w;
  addBody(w, BodyType::Dynamic, {0, 0}, circle(0.5f, 1), {0, 1});
  const BodyId trigger = addBody(w, BodyType::Static, {0, 0}, box({4, 4}, 2, true));
  w.setFocus({0, 0}, kRadius);
  w.setEnabled(trigger, false);
  EXPECT_FALSE(w.isEnabled(trigger));
  EXPECT_EQ(w.activeBodyCount(), 1u);
  EXPECT_TRUE(runAndCollect(w, 2).empty());

  w.setFocus({0, 5000}, kRadius);  // far away and back: a disabled body is not woken
  w.setFocus({0, 0}, kRadius);
  EXPECT_FALSE(w.isActive(trigger));
  EXPECT_EQ(w.position(trigger), Vec2{});

  // The ball has stayed within the trigger's area, so the overlap begins anew in the first step
  // after enabling.
  w.setEnabled(trigger, true);
  EXPECT_TRUE(w.isActive(trigger));
  EXPECT_EQ(runAndCollect(w, 1).size(), 1u);
}

TEST(PhysicsWorldParking, MuchLargerRadiusReachesFartherBodies) {
  PhysicsWorld w;
  const BodyId far = addBody(w, BodyType::Static, {1000, 0}, box({1, 1}));
  w.setFocus({0, 0}, kRadius);
  EXPECT_FALSE(w.isActive(far));
  // The focus point stays the same and only the radius changes, so the window must be worked out
  // again for a new radius too.
  w.setFocus({0, 0}, 2000.0f);
  EXPECT_TRUE(w.isActive(far));
  w.setFocus({0, 0}, kRadius);
  EXPECT_FALSE(w.isActive(far));
}

TEST(PhysicsWorldParking, LongTrackKeepsTheActiveCountBounded) {
  constexpr int kPieces = 20000;
  constexpr float kSpacing = 10.0f;
  PhysicsWorld w;
  std::vector<BodyId> pieces;
  pieces.reserve(kPieces);
  for (int i = 0; i < kPieces; ++i) {
    const float x = (i % 3 - 1) * 30.0f;
    pieces.push_back(addBody(w, BodyType::Static, {x, i * kSpacing}, box({4, 4}, 0, i % 2 == 0)));
  }
  const BodyId player = addBody(w, BodyType::Dynamic, {0, 0}, circle(0.5f));
  ASSERT_EQ(w.activeBodyCount(), w.bodyCount());

  std::size_t most = 0;
  // 25 is half a cell, so the focus enters a new cell at every second turn, and it walks the whole
  // track of 200,000 units.
  for (float y = 0.0f; y <= kPieces * kSpacing; y += 25.0f) {
    w.setTransform(player, {0, y}, 0);
    w.setFocus({0, y}, kRadius);
    w.step(kDt);
    most = std::max(most, w.activeBodyCount());
    // The piece right under the focus is always simulated.
    const int nearest = std::min(kPieces - 1, static_cast<int>(y / kSpacing));
    ASSERT_TRUE(w.isActive(pieces[nearest])) << "at y " << y;
  }
  EXPECT_LE(most, 40u);  // about 2.5 radii of track, a piece every 10 units, plus the player
  EXPECT_EQ(w.bodyCount(), kPieces + 1u);
  // Samples from both ends and the middle. Pieces that were parked, woken and parked again must
  // still answer with the exact place they were made at.
  for (int i : {0, 1, 777, 12345, kPieces - 1}) {
    EXPECT_EQ(w.position(pieces[i]), (Vec2{(i % 3 - 1) * 30.0f, i * kSpacing}));
  }
}


// ---- far out along the track ----------------------------------------------------------------

// A run lays its track for hours: 400,000 units is 100 km of Box2D metres, where a float
// resolves 8 mm and a step of a slow body (5 mm) would round away. Far out a body must move,
// stop and report where it is as it does near the start.
class FarOut : public ::testing::TestWithParam<float> {};

INSTANTIATE_TEST_SUITE_P(Distances, FarOut, ::testing::Values(0.0f, 9000.0f, 40000.0f, 400000.0f));

TEST_P(FarOut, ASlowBodyMovesAsNearTheStart) {
  const float y0 = GetParam();
  PhysicsWorld w({0, 0}, 4.0f);  // the game's scale
  const BodyId slow = addBody(w, BodyType::Dynamic, {0.5f, y0}, circle(0.6f), {0.0f, 1.0f});
  w.setFocus({0, y0}, 80.0f);
  for (int i = 0; i < 50; ++i) w.step(kDt);
  const Vec2 p = w.position(slow);
  EXPECT_NEAR(p.x, 0.5f, 1e-3f);
  // One step is 0.02 units. At 400,000 neighbouring floats are 1/32 of a unit apart, more than the
  // tolerance, so there the answer has to be the very float 1 unit further on.
  EXPECT_NEAR(p.y - y0, 1.0f, 0.02f) << "one second at 1 unit/s, " << y0 << " units out";
}

TEST_P(FarOut, BodiesAnswerWithTheirOwnPositionsWhereverTheFocusIs) {
  const float y0 = GetParam();
  PhysicsWorld w({0, 0}, 4.0f);
  const BodyId wall = addBody(w, BodyType::Static, {-5.5f, y0 + 30.0f}, box({1, 60}));
  const BodyId ahead = addBody(w, BodyType::Static, {1.5f, y0 + 500.0f}, circle(0.8f));
  // With the focus at y0 the wall is near and the other body far; at y0 + 500 it is the other way
  // round. The jump to 0 and back leaves both far behind in the distant runs. Awake or parked,
  // they must give the same exact positions.
  for (float focus : {y0, y0 + 250.0f, y0 + 500.0f, 0.0f, y0}) {
    w.setFocus({0, focus}, 80.0f);
    w.step(kDt);
    EXPECT_EQ(w.position(wall), (Vec2{-5.5f, y0 + 30.0f})) << "focus at " << focus;
    EXPECT_EQ(w.position(ahead), (Vec2{1.5f, y0 + 500.0f})) << "focus at " << focus;
  }
  // A body teleported by the game lands where it was put.
  w.setTransform(ahead, {2.0f, y0 + 10.0f}, 0.0f);
  EXPECT_EQ(w.position(ahead), (Vec2{2.0f, y0 + 10.0f}));
}

TEST_P(FarOut, AFallingBallMeetsTheFloorOnce) {
  const float y0 = GetParam();
  // -40 units at 4 units per metre is 10 m/s². The ball has 3.9 units to fall, which takes about
  // 0.44 s, so most of the 100 steps are spent on the floor, where a contact that flickers would
  // report more begins.
  PhysicsWorld w({0, -40.0f}, 4.0f);
  addBody(w, BodyType::Static, {0, y0}, box({20, 1}), {}, 1);
  const BodyId ball = addBody(w, BodyType::Dynamic, {0, y0 + 5.0f}, circle(0.6f), {}, 2);
  w.setFocus({0, y0}, 80.0f);
  const auto begins = runAndCollect(w, 100);
  ASSERT_EQ(begins.size(), 1u);
  // The floor's top is half a unit above y0 and the ball's radius is 0.6, so its centre rests at
  // 1.1.
  EXPECT_NEAR(w.position(ball).y - y0, 0.5f + 0.6f, 0.05f) << "resting on the floor";
}

}  // namespace
}  // namespace mv
