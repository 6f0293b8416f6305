// The spatial index of looks must find exactly what a walk over every look finds, whatever
// moved (by code, by its body, with its parent), was made or was destroyed in between.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "platform/physics/Rigidbody2D.h"
#include "platform/render/LookIndex.h"
#include "platform/render/Shape.h"
#include "support/TestWorld.h"

namespace mv {
namespace {

// Compares the index's answer with a plain walk, both as sets of sequence numbers, so the order in
// which looks are found does not matter.
class LookIndexTest : public ::testing::Test {
 protected:
  // every look here has radius 0.5, so its reach (as the renderer culls) is 0.625
  static constexpr float kReach = 0.625f;

  GameObject& look(const std::string& name, Vec2 at, GameObject* parent = nullptr) {
    GameObject& o = t.world().createObject(name, parent);
    // The radius must stay 0.5, because everyLook judges by the fixed kReach.
    t.world().addComponent<Shape>(o).radius = 0.5f;
    o.transform().setPosition({at.x, at.y, 0});
    return o;
  }

  // Syncs before it asks, so the answer takes in whatever changed since this index was last
  // synced. The set swallows duplicates, which is why its size is checked against the list's.
  std::set<uint64_t> found(LookIndex& index, float x0, float y0, float x1, float y1) {
    index.sync(t.world());
    std::vector<GameObject*> out;
    index.query(t.world(), x0, y0, x1, y1, out);
    std::set<uint64_t> ids;
    for (GameObject* o : out) ids.insert(o->sequence());
    EXPECT_EQ(ids.size(), out.size()) << "an object came back twice";
    return ids;
  }

  std::set<uint64_t> everyLook(float x0, float y0, float x1, float y1) {
    std::set<uint64_t> ids;
    for (GameObject* o : t.world().objectsOfType(t.registry.find<Shape>())) {
      if (o->destroyed()) continue;
      const Vec3 p = o->transform().position();
      // The box grows by the reach on each side, edges included: with x0 = 0 a look at x = -0.6
      // still counts, one at -0.7 does not.
      if (p.x >= x0 - kReach && p.x <= x1 + kReach && p.y >= y0 - kReach && p.y <= y1 + kReach) ids.insert(o->sequence());
    }
    return ids;
  }

  test::TestWorld t;
};

TEST_F(LookIndexTest, AgreesWithAWalkOverEveryLookThroughMovesMakesAndDestroys) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> coord(-200.0f, 200.0f), step(-30.0f, 30.0f);
  std::vector<GameObject*> objs;
  for (int i = 0; i < 300; ++i) {
    // Looks 4, 9, 14 and so on hang on the one made just before, which has no parent itself, so
    // chains are one level deep.
    GameObject* parent = (i % 5 == 4) ? objs[static_cast<std::size_t>(i - 1)] : nullptr;  // some ride on another
    objs.push_back(&look("L" + std::to_string(i), {coord(rng), coord(rng)}, parent));
  }
  // a few fall under their own bodies, so their moves come from the physics step
  for (int i = 0; i < 10; ++i) {
    auto& rb = t.world().addComponent<Rigidbody2D>(*objs[static_cast<std::size_t>(i * 7)]);
    rb.setVelocity({step(rng), step(rng)});
  }
  LookIndex index;
  for (int round = 0; round < 60; ++round) {
    for (int k = 0; k < 20; ++k) {
      GameObject* o = objs[rng() % objs.size()];
      // Destroyed looks are not taken out of objs, so a pick may be one of them.
      if (o->destroyed()) continue;
      switch (rng() % 6) {
        case 0: o->transform().setPosition(o->transform().position() + Vec3{step(rng), step(rng), 0}); break;
        case 1: o->transform().setRotation(static_cast<float>(rng() % 360)); break;  // swings its children
        case 2: t.world().destroy(*o); break;
        case 3: objs.push_back(&look("N" + std::to_string(round * 100 + k), {coord(rng), coord(rng)})); break;
        default: break;
      }
    }
    // One to three frames pass between the changes and the question, so the bodies move as well.
    t.frames(1 + static_cast<int>(rng() % 3));
    const float x = coord(rng), y = coord(rng), w = 5.0f + static_cast<float>(rng() % 60);
    ASSERT_EQ(found(index, x, y, x + w, y + w * 1.7f), everyLook(x, y, x + w, y + w * 1.7f)) << "round " << round;
  }
  // The first sync accounts for the one build; the 59 rounds after it must manage with updates.
  EXPECT_EQ(index.rebuilds(), 1u) << "the index should keep itself current without starting over";
}

TEST_F(LookIndexTest, ASecondWatcherMakesTheFirstLookAgainAndBothStayRight) {
  GameObject& a = look("A", {0, 0});
  LookIndex first, second;
  EXPECT_EQ(found(first, -1, -1, 1, 1).size(), 1u);
  EXPECT_EQ(found(second, -1, -1, 1, 1).size(), 1u);  // takes the world's notes over
  // Moved while the second index was the last to sync, so the first has no note of it.
  a.transform().setPosition({100, 100, 0});
  t.frames(1);
  EXPECT_TRUE(found(first, -1, -1, 1, 1).empty()) << "the first missed the move and must not trust its cells";
  EXPECT_EQ(found(first, 99, 99, 101, 101).size(), 1u);
  EXPECT_GE(first.rebuilds(), 2u);
}

TEST_F(LookIndexTest, ANewWorldIsIndexedAfresh) {
  LookIndex index;
  look("A", {0, 0});
  EXPECT_EQ(found(index, -1, -1, 1, 1).size(), 1u);
  test::TestWorld other;
  GameObject& b = other.world().createObject("B");
  other.world().addComponent<Shape>(b);
  b.transform().setPosition({50, 0, 0});
  // The found helper is tied to the fixture's world, so this one is synced and queried directly.
  index.sync(other.world());
  std::vector<GameObject*> out;
  // This box holds the first world's look at the origin but nothing of the new world, whose only
  // look is at x = 50.
  index.query(other.world(), -1, -1, 1, 1, out);
  EXPECT_TRUE(out.empty()) << "an object of the first world came back";
  index.query(other.world(), 49, -1, 51, 1, out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0], &b);
}

}  // namespace
}  // namespace mv
