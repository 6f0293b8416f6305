// bare_step_bench.cpp — what a headless frame of the endless run costs against Box2D alone
// stepping the same world. Every game second the game's bodies inside Box2D (poses, velocities,
// sleep, shapes) are made again in a plain b2World, which then steps that second alone with the
// game's step; `ratio` is a frame's time over a bare step's, `ratio_per_game_s` the frames' time
// over the bare steps' for the same game time (a second is 60 frames and 50 steps).
// Everything the ratio holds above 1 is the engine and the game: components, transforms,
// parking, contacts handed on, the debug log, the save store.
// `box2d_timer:1` runs both, the game's frames and the bare steps, with Box2D's own step
// profiling reading the clock as Debian's library does (the game leaves it out): the ratio
// against Box2D as it ships.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>  // Required for: std::chrono::steady_clock
#include <cmath>   // Required for: std::round()
#include <memory>  // Required for: std::unique_ptr
#include <vector>  // Required for: std::vector

#include "EndlessRun.h"
#include "platform/core/Camera.h"
#include "platform/physics/PhysicsWorld.h"

namespace {

using namespace mv;
using Clock = std::chrono::steady_clock;

constexpr int kFramesPerRound = 60;  // a game second of frames
constexpr int kWarmSteps = 5;        // a new world pairs its contacts in its first step
constexpr int kStepsPerRound = 50;   // the same game second in physics steps

// The game's bodies in a plain b2World, in metres from a whole kilometre near the camera, as
// the game's own world keeps them.
std::unique_ptr<b2World> rebuild(const World& w, Vec2 camera) {
  const WorldSettings& set = w.settings();
  const float inv = 1.0f / set.unitsPerMeter;
  auto bare = std::make_unique<b2World>(b2Vec2(set.gravity.x * inv, set.gravity.y * inv));
  const b2Vec2 zero(1024.0f * std::round(camera.x * inv / 1024.0f), 1024.0f * std::round(camera.y * inv / 1024.0f));
  static constexpr b2BodyType kTypes[] = {b2_staticBody, b2_kinematicBody, b2_dynamicBody};
  for (const BodyState& st : const_cast<World&>(w).physics().activeBodies()) {
    b2BodyDef d;
    d.type = kTypes[static_cast<int>(st.def.type)];
    d.position = b2Vec2(st.def.position.x * inv, st.def.position.y * inv) - zero;
    d.angle = st.def.angle;
    d.linearVelocity.Set(st.def.velocity.x * inv, st.def.velocity.y * inv);
    d.angularVelocity = st.def.angularVelocity;
    d.linearDamping = st.def.linearDamping;
    d.angularDamping = st.def.angularDamping;
    d.gravityScale = st.def.gravityScale;
    d.fixedRotation = st.def.fixedRotation;
    d.bullet = st.def.bullet;
    d.allowSleep = st.def.allowSleep;
    d.awake = st.awake;
    b2Body* body = bare->CreateBody(&d);
    for (const ShapeDef& s : st.shapes) {
      b2CircleShape circle;
      b2PolygonShape box;
      b2FixtureDef fd;
      if (s.kind == ShapeDef::Kind::Circle) {
        circle.m_p.Set(s.offset.x * inv, s.offset.y * inv);
        circle.m_radius = s.radius * inv;
        fd.shape = &circle;
      } else {
        box.SetAsBox(0.5f * s.size.x * inv, 0.5f * s.size.y * inv, b2Vec2(s.offset.x * inv, s.offset.y * inv), 0.0f);
        fd.shape = &box;
      }
      fd.density = s.density * set.unitsPerMeter * set.unitsPerMeter;
      fd.friction = s.friction;
      fd.restitution = s.restitution;
      fd.isSensor = s.isTrigger;
      fd.filter.categoryBits = s.category;
      fd.filter.maskBits = s.mask;
      body->CreateFixture(&fd);
    }
  }
  return bare;
}

// After M minutes of flight, K game seconds (one benchmark iteration each): the second's 60
// frames timed, then the world as it is stepped alone for 50 steps, timed after a warm-up.
void BM_FrameAgainstBareStep(benchmark::State& state) {
  setBox2dTimer(state.range(1) != 0);
  struct TimerOff {
    ~TimerOff() { setBox2dTimer(false); }
  } timerOff;
  auto g = bench::flown(static_cast<int>(state.range(0)));
  if (!g) {
    state.SkipWithError("cannot boot EndlessSpace");
    return;
  }
  World& w = g->world();
  const float dt = w.time().fixedDeltaTime();
  double frameNs = 0, stepNs = 0, inGameStepMs = 0;
  std::size_t bodies = 0;
  for (auto _ : state) {
    const double ms0 = w.physics<PhysicsWorld>().box2dStepMilliseconds();
    const auto f0 = Clock::now();
    for (int i = 0; i < kFramesPerRound; ++i) w.frame(bench::kFrame);
    frameNs += std::chrono::duration<double, std::nano>(Clock::now() - f0).count();
    inGameStepMs += w.physics<PhysicsWorld>().box2dStepMilliseconds() - ms0;
    state.PauseTiming();
    const Camera* cam = w.findObjectOfType<Camera>();
    auto bare = rebuild(w, cam ? cam->gameObject().transform().position().xy() : Vec2{});
    bodies += static_cast<std::size_t>(bare->GetBodyCount());
    for (int i = 0; i < kWarmSteps; ++i) bare->Step(dt, 8, 3);
    state.ResumeTiming();
    const auto s0 = Clock::now();
    for (int i = 0; i < kStepsPerRound; ++i) bare->Step(dt, 8, 3);
    stepNs += std::chrono::duration<double, std::nano>(Clock::now() - s0).count();
  }
  const double rounds = static_cast<double>(state.iterations());
  state.counters["frame_us"] = frameNs / rounds / kFramesPerRound / 1000.0;
  state.counters["bare_step_us"] = stepNs / rounds / kStepsPerRound / 1000.0;
  // A frame against a step, and the same game time both ways (60 frames, 50 steps a second).
  state.counters["ratio"] = (frameNs / kFramesPerRound) / (stepNs / kStepsPerRound);
  state.counters["ratio_per_game_s"] = frameNs / stepNs;
  // Box2D's own account of its steps inside the game's frames (with its timer running only):
  // the same steps as the bare ones, in a world in motion, bodies entering and leaving it
  if (state.range(1) != 0) state.counters["ingame_step_us"] = inGameStepMs * 1000.0 / rounds / kStepsPerRound;
  state.counters["bodies"] = static_cast<double>(bodies) / rounds;
}
BENCHMARK(BM_FrameAgainstBareStep)
    ->ArgNames({"minutes", "box2d_timer"})
    ->ArgsProduct({{1, 60}, {0, 1}})
    ->Iterations(100)
    ->Unit(benchmark::kMillisecond);

}  // namespace
