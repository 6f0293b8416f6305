// The five levels with the real assets: a pilot on the keyboard axis flies each one to its
// finish line, which shows the finish panel and unlocks the next level; and no two levels lay
// their hazards out alike.
#include <gtest/gtest.h>

#include <algorithm>  // Required for: std::max, std::min
#include <cmath>      // Required for: std::fabs, std::ceil, std::lround
#include <ostream>    // Required for: std::ostream
#include <set>        // Required for: std::set
#include <utility>    // Required for: std::pair
#include <vector>     // Required for: std::vector

#include "app/Game.h"
#include "run/Enemy.h"
#include "run/PlayerMove.h"

namespace mv {
namespace {

/// Something the planet must not touch, as the pilot sees it: a circle or an upright box.
struct Hazard {
  Vec2 centre;
  Vec2 velocity;
  Vec2 half;     // a box's half width and height; zero for a circle
  float radius;  // a circle's radius; zero for a box
};

constexpr float kPlanetRadius = 0.6f;
constexpr float kMargin = 0.4f;     // flown as if the planet were a unit in radius
constexpr float kLaneEdge = 4.3f;   // the walls' inner faces are at ±5
constexpr float kStep = 0.5f;       // forward units per look-ahead step
constexpr int kSteps = 44;          // 22 units ahead, more than the screen shows

bool isHazard(const GameObject& o) { return o.getComponent<Enemy>() || o.getComponent<Asteroit>(); }

std::vector<Hazard> hazardsNear(World& w, float y) {
  std::vector<Hazard> out;
  for (GameObject* o : w.liveObjects()) {
    if (!o->activeInHierarchy() || !isHazard(*o)) continue;
    Hazard h{};
    const Vec3 p = o->transform().position();
    if (auto* c = o->getComponent<CircleCollider2D>()) {
      h.centre = {p.x + c->offset.x, p.y + c->offset.y};
      h.radius = c->radius;
    } else if (auto* b = o->getComponent<BoxCollider2D>()) {
      h.centre = {p.x + b->offset.x, p.y + b->offset.y};
      h.half = {b->size.x * 0.5f, b->size.y * 0.5f};
    } else {
      continue;
    }
    const float reach = std::max(h.radius, h.half.y) + 10.0f;  // a meteor covers ground meanwhile
    if (h.centre.y + reach < y || h.centre.y - reach > y + kSteps * kStep) continue;
    if (auto* rb = o->getComponent<Rigidbody2D>()) h.velocity = rb->velocity();
    out.push_back(h);
  }
  return out;
}

bool touches(const Hazard& h, Vec2 planet, float seconds) {
  const float dx = planet.x - (h.centre.x + h.velocity.x * seconds);
  const float dy = planet.y - (h.centre.y + h.velocity.y * seconds);
  const float room = kPlanetRadius + kMargin;
  if (h.radius > 0.0f) return dx * dx + dy * dy < (h.radius + room) * (h.radius + room);
  const float ox = std::max(std::fabs(dx) - h.half.x, 0.0f), oy = std::max(std::fabs(dy) - h.half.y, 0.0f);
  return ox * ox + oy * oy < room * room;
}

/// The pilot: lanes one sideways step apart (what full steering covers while the planet flies
/// one step forward); from the back of the look-ahead to the front it works out how far the
/// planet gets from each lane and step, then steers into the neighbour lane (or stays) that gets
/// it farthest, staying on ties.
float steer(World& w, const PlayerMove& pm) {
  const Vec3 p = pm.gameObject().transform().position();
  const float forward = std::max(pm.SpeedUp, 1.0f);
  const float side = pm.speed * kStep / forward;
  const int n = static_cast<int>(std::ceil(2.0f * kLaneEdge / side)) + 1;  // lanes either side
  const int width = 2 * n + 1;
  const std::vector<Hazard> hazards = hazardsNear(w, p.y);
  std::vector<int> reach(width, kSteps), next(width);
  for (int k = kSteps; k >= 1; --k) {
    for (int i = 0; i < width; ++i) {
      const Vec2 at{p.x + static_cast<float>(i - n) * side, p.y + static_cast<float>(k) * kStep};
      bool free = std::fabs(at.x) <= kLaneEdge;
      for (const Hazard& h : hazards)
        if (free && touches(h, at, static_cast<float>(k) * kStep / forward)) free = false;
      int best = k - 1;
      if (free) {
        best = k;
        if (k < kSteps)
          for (int j = std::max(i - 1, 0); j <= std::min(i + 1, width - 1); ++j) best = std::max(best, reach[j]);
      }
      next[i] = best;
    }
    reach.swap(next);
  }
  int choice = 0;
  for (int d : {0, -1, 1})
    if (reach[n + d] > reach[n + choice]) choice = d;
  return static_cast<float>(choice);
}

struct LevelCase {
  const char* scene;
  const char* next;  ///< its finish line's SceneToLoad, also the unlock key
};
void PrintTo(const LevelCase& c, std::ostream* os) { *os << c.scene; }

class LevelFlight : public ::testing::TestWithParam<LevelCase> {};

TEST_P(LevelFlight, APilotFliesItToTheFinishAndUnlocksTheNext) {
  GameOptions options;
  options.assets = MORVALON_TEST_ASSETS;  // no save file: a fresh store in memory
  Game game(options);
  std::string error;
  ASSERT_TRUE(game.boot(GetParam().scene, error)) << error;
  World& w = game.world();
  GameObject* finishPanel = w.find("LevelFinishPanel");
  GameObject* retryPanel = w.find("RetryPanel");
  ASSERT_NE(finishPanel, nullptr);
  ASSERT_NE(retryPanel, nullptr);
  FixedRateClock clock(60);
  w.frame(clock.next());
  ASSERT_FALSE(finishPanel->activeSelf());
  ASSERT_EQ(game.store().read(GetParam().next, 0), 0);

  Vec3 last{};
  for (int frame = 0; frame < 60 * 60 && !finishPanel->activeSelf(); ++frame) {
    PlayerMove* pm = w.findObjectOfType<PlayerMove>();
    ASSERT_TRUE(pm && !retryPanel->activeSelf())
        << GetParam().scene << ": the planet was lost near " << formatVec3(last);
    last = pm->gameObject().transform().position();
    w.input().holdAxis(Axis::Keyboard, steer(w, *pm));
    w.frame(clock.next());
  }
  EXPECT_TRUE(finishPanel->activeSelf()) << GetParam().scene << ": no finish after a minute, planet at "
                                         << formatVec3(last);
  EXPECT_FALSE(retryPanel->activeSelf());
  EXPECT_EQ(game.store().read(GetParam().next, 0), 1);
  game.quit();
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelFlight,
                         ::testing::Values(LevelCase{"Level1", "Level2"}, LevelCase{"Level2", "Level3"},
                                           LevelCase{"Level3", "Level4"}, LevelCase{"Level4", "Level5"},
                                           LevelCase{"Level5", "EndlessSpaceWinter"}),
                         [](const auto& info) { return std::string(info.param.scene); });

// Where a level's hazards stand at its start, to the nearest half unit.
std::set<std::pair<int, int>> layout(const char* scene) {
  GameOptions options;
  options.assets = MORVALON_TEST_ASSETS;
  Game game(options);
  std::string error;
  std::set<std::pair<int, int>> out;
  EXPECT_TRUE(game.boot(scene, error)) << error;
  if (!game.running()) return out;
  for (GameObject* o : game.world().liveObjects())
    if (isHazard(*o)) {
      const Vec3 p = o->transform().position();
      out.insert({static_cast<int>(std::lround(p.x * 2)), static_cast<int>(std::lround(p.y * 2))});
    }
  game.quit();
  return out;
}

// Not the same rows made denser: any two levels share fewer than a fifth of their hazards'
// places (the start enemy, the same in all of them, counts among the shared ones).
TEST(Levels, NoTwoLayTheirHazardsOutAlike) {
  const char* scenes[] = {"Level1", "Level2", "Level3", "Level4", "Level5"};
  std::vector<std::set<std::pair<int, int>>> layouts;
  for (const char* s : scenes) layouts.push_back(layout(s));
  for (std::size_t a = 0; a < layouts.size(); ++a)
    for (std::size_t b = a + 1; b < layouts.size(); ++b) {
      std::size_t shared = 0;
      for (const auto& place : layouts[a]) shared += layouts[b].count(place);
      const std::size_t smaller = std::min(layouts[a].size(), layouts[b].size());
      EXPECT_LT(shared * 5, smaller) << scenes[a] << " and " << scenes[b] << " share " << shared << " of "
                                     << smaller << " places";
    }
}

}  // namespace
}  // namespace mv
