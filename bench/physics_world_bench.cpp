// physics_world_bench.cpp — what one physics step costs around the player: on a short scene,
// and on a long track whose far pieces are parked (these two should match), plus the same long
// track with nothing parked to show what parking saves. Needs Google Benchmark and the platform
// library.
#include "platform/physics/PhysicsWorld.h"

#include <benchmark/benchmark.h>

namespace {

using mv::BodyDef;
using mv::BodyId;
using mv::BodyType;
using mv::PhysicsWorld;
using mv::ShapeDef;
using mv::Vec2;

constexpr float kDt = 1.0f / 50.0f;
constexpr float kSpacing = 10.0f;  // one piece every 10 units of track
constexpr float kRadius = 100.0f;  // the focus radius the engine uses around the camera
constexpr float kSpeed = 80.0f;    // the player's pace along the track, units per second

// Piece i: a trigger on the player's line, solid blocks beside it, every fifth one a slowly
// turning kinematic planet.
void layTrack(PhysicsWorld& w, int pieces) {
  for (int i = 0; i < pieces; ++i) {
    const bool onLine = i % 3 == 1;
    BodyDef d;
    d.type = !onLine && i % 5 == 0 ? BodyType::Kinematic : BodyType::Static;
    d.position = {(i % 3 - 1) * 30.0f, i * kSpacing};
    d.angularVelocity = d.type == BodyType::Kinematic ? 1.0f : 0.0f;
    d.userData = static_cast<uint64_t>(i) + 1;
    const BodyId id = w.createBody(d);
    ShapeDef s;
    s.kind = d.type == BodyType::Kinematic ? ShapeDef::Kind::Circle : ShapeDef::Kind::Box;
    s.radius = 3.0f;
    s.size = {4.0f, 4.0f};
    s.isTrigger = onLine;
    s.userData = d.userData;
    w.addShape(id, s);
  }
}

BodyId addPlayer(PhysicsWorld& w) {
  BodyDef d;
  d.position = {0.0f, 0.0f};
  d.velocity = {0.0f, kSpeed};
  d.userData = 1u << 31;
  const BodyId id = w.createBody(d);
  ShapeDef s;
  s.radius = 0.5f;
  w.addShape(id, s);
  return id;
}

// One frame's physics as the engine runs it: step, copy the moved bodies out, follow the camera.
void runTrack(benchmark::State& state, int pieces, bool focus) {
  PhysicsWorld w;
  layTrack(w, pieces);
  const BodyId player = addPlayer(w);
  const float end = (pieces - 1) * kSpacing;
  if (focus) w.setFocus({0.0f, 0.0f}, kRadius);
  float sink = 0.0f;
  std::size_t begins = 0;
  for (auto _ : state) {
    w.step(kDt);
    begins += w.contactBegins().size();
    w.forEachMoved([&](uint64_t, Vec2 p, float a) { sink += p.y + a; });
    const Vec2 at = w.position(player);
    if (focus) w.setFocus(at, kRadius);
    if (at.y > end) w.setTransform(player, {0.0f, 0.0f}, 0.0f);  // lap the track
  }
  benchmark::DoNotOptimize(sink);
  state.counters["active"] = static_cast<double>(w.activeBodyCount());
  state.counters["begins/step"] =
      benchmark::Counter(static_cast<double>(begins), benchmark::Counter::kAvgIterations);
}

void BM_PhysicsStep_FewBodies(benchmark::State& state) { runTrack(state, 30, false); }
void BM_PhysicsStep_LongTrack(benchmark::State& state) { runTrack(state, 20000, true); }
void BM_PhysicsStep_LongTrackUnparked(benchmark::State& state) { runTrack(state, 20000, false); }

BENCHMARK(BM_PhysicsStep_FewBodies);
BENCHMARK(BM_PhysicsStep_LongTrack);
BENCHMARK(BM_PhysicsStep_LongTrackUnparked);

}  // namespace
