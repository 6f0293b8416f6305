// frame_bench.cpp — the cost of one frame of "EndlessSpace" early and late in a run, and of a
// name lookup as the number of objects grows (both must stay flat); drawing a run's frame and
// the fullest menu screen.
#include <benchmark/benchmark.h>

#include <algorithm>  // Required for: std::nth_element()
#include <chrono>     // Required for: std::chrono::steady_clock
#include <cstdio>     // Required for: std::fprintf()
#include <cstdlib>    // Required for: std::getenv()
#include <sys/mman.h>  // Required for: mmap(), munmap()
#include <sys/wait.h>  // Required for: waitpid()
#include <unistd.h>    // Required for: fork(), _exit()
#include <vector>     // Required for: std::vector

#include "EndlessRun.h"
#include "app/Game.h"
#include "platform/core/Camera.h"
#include "platform/render/Canvas.h"
#include "platform/render/Effects.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shape.h"
#include "platform/ui/Button.h"
#include "run/PlayerMove.h"

namespace {

using namespace mv;
using mv::bench::flown;
using mv::bench::kFrame;

// The next 100 s of game time after `minutes` of flight. With steady:1 the speed ramp is stopped
// and the planet put back to its start speed first, so the two points differ only in how much
// track lies behind (with the ramp, a faster planet also lays pieces more often).
void BM_EndlessFrame(benchmark::State& state) {
  auto g = flown(static_cast<int>(state.range(0)));
  if (!g) {
    state.SkipWithError("cannot boot EndlessSpace");
    return;
  }
  World& w = g->world();
  if (state.range(1)) {
    if (GameObject* planet = w.findWithTag("GodSpieler"))
      if (auto* pm = planet->getComponent<PlayerMove>()) {
        pm->cancelInvoke();
        pm->SpeedUp = 12.0f;
      }
  }
  for (auto _ : state) w.frame(kFrame);
  state.counters["objects"] = static_cast<double>(w.liveObjectCount());
  state.counters["bodies_awake"] = static_cast<double>(w.physics().activeBodyCount());
  state.counters["updating"] = static_cast<double>(w.updatingCount());
  state.counters["game_s_per_wall_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) / 60.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EndlessFrame)
    ->ArgsProduct({{1, 30, 60}, {0, 1}})
    ->ArgNames({"minutes", "steady"})
    ->Iterations(6000)
    ->Unit(benchmark::kMicrosecond);

// The whole endless hour, each frame timed by the real clock: the worst frame, where it fell and
// how many took over 0.1 ms. One pass (216,000 frames); a busy machine shows here as a few
// single frames of its own, so read the worst frame with the count beside it.
void BM_EndlessHourWorstFrame(benchmark::State& state) {
  for (auto _ : state) {
    auto g = flown(0);
    if (!g) {
      state.SkipWithError("cannot boot EndlessSpace");
      return;
    }
    World& w = g->world();
    constexpr long long kFrames = 60LL * 60 * 60;
    std::vector<float> us;
    us.reserve(kFrames);
    long long worstAt = 0;
    float worst = 0;
    for (long long i = 0; i < kFrames; ++i) {
      const auto t0 = std::chrono::steady_clock::now();
      w.frame(kFrame);
      const float t = std::chrono::duration<float, std::micro>(std::chrono::steady_clock::now() - t0).count();
      us.push_back(t);
      if (t > worst) {
        worst = t;
        worstAt = i;
      }
    }
    long long over = 0;
    for (float t : us) over += t > 100.0f;
    std::nth_element(us.begin(), us.begin() + static_cast<long long>(us.size() * 0.999), us.end());
    state.counters["worst_us"] = worst;
    state.counters["worst_minute"] = static_cast<double>(worstAt / 3600);
    state.counters["worst_frame_of_minute"] = static_cast<double>(worstAt % 3600);
    state.counters["frames_over_100us"] = static_cast<double>(over);
    state.counters["p999_us"] = us[static_cast<std::size_t>(us.size() * 0.999)];
  }
}
BENCHMARK(BM_EndlessHourWorstFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same hour flown three times, each in a process of its own (a fresh heap, as a player's
// game has), each frame's fastest of the three kept: a frame the machine happened to slow
// (another process, the scheduler) is fast in some pass, so what stays over 0.1 ms is the
// frame's own work, the same frames each run. MORVALON_SLOW_FRAMES=1 lists them on standard
// error (frame, minute, frame of the minute, microseconds) to look them up in a profile.
void BM_EndlessHourSlowFrames(benchmark::State& state) {
  constexpr long long kFrames = 60LL * 60 * 60;
  constexpr int kPasses = 3;
  const std::size_t bytes = sizeof(float) * kFrames;
  for (auto _ : state) {
    void* shared = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED) {
      state.SkipWithError("cannot map the frame times");
      return;
    }
    auto* times = static_cast<float*>(shared);
    std::vector<float> best(kFrames, 1e30f);
    for (int pass = 0; pass < kPasses; ++pass) {
      const pid_t child = fork();
      if (child == 0) {
        auto g = flown(0);
        if (!g) _exit(1);
        World& w = g->world();
        for (long long i = 0; i < kFrames; ++i) {
          const auto t0 = std::chrono::steady_clock::now();
          w.frame(kFrame);
          times[i] = std::chrono::duration<float, std::micro>(std::chrono::steady_clock::now() - t0).count();
        }
        _exit(0);
      }
      int status = 0;
      if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        munmap(shared, bytes);
        state.SkipWithError("a pass of the hour failed");
        return;
      }
      for (long long i = 0; i < kFrames; ++i) best[i] = std::min(best[i], times[i]);
    }
    munmap(shared, bytes);
    const bool list = std::getenv("MORVALON_SLOW_FRAMES") != nullptr;
    long long over = 0;
    float worst = 0;
    long long worstAt = 0;
    for (long long i = 0; i < kFrames; ++i) {
      if (best[i] > worst) {
        worst = best[i];
        worstAt = i;
      }
      if (best[i] <= 100.0f) continue;
      ++over;
      if (list)
        std::fprintf(stderr, "slow frame %lld (minute %lld, frame %lld): %.1f us\n", i, i / 3600, i % 3600, best[i]);
    }
    state.counters["worst_us"] = worst;
    state.counters["worst_frame"] = static_cast<double>(worstAt);
    state.counters["frames_over_100us"] = static_cast<double>(over);
  }
}
BENCHMARK(BM_EndlessHourSlowFrames)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_BootToFirstFrame(benchmark::State& state) {
  // Registry, assets, the store and the first scene from cold files, then one frame. With
  // save:1 the store is a real SQLite file that already holds a save.
  const auto save = std::filesystem::temp_directory_path() / "morvalon-bench-boot.db";
  std::filesystem::remove(save);
  for (auto _ : state) {
    GameOptions o;
    o.assets = MORVALON_BENCH_ASSETS;
    if (state.range(1)) o.save = save;
    Game g(o);
    std::string err;
    if (!g.boot(state.range(0) ? "EndlessSpace" : "Mainmenu", err)) {
      state.SkipWithError("cannot boot");
      return;
    }
    g.world().frame(kFrame);
  }
  std::filesystem::remove(save);
  std::filesystem::remove(save.string() + "-wal");
  std::filesystem::remove(save.string() + "-shm");
}
BENCHMARK(BM_BootToFirstFrame)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"endless", "save"})
    ->Unit(benchmark::kMillisecond);

void BM_FindByName(benchmark::State& state) {
  GameOptions o;
  o.assets = MORVALON_BENCH_ASSETS;
  Game g(o);
  std::string err;
  if (!g.boot("Mainmenu", err)) {
    state.SkipWithError("cannot boot Mainmenu");
    return;
  }
  World& w = g.world();
  const auto n = state.range(0);
  for (long long i = 0; i < n; ++i) w.createObject("Filler" + std::to_string(i));
  w.createObject("Needle");
  for (auto _ : state) benchmark::DoNotOptimize(w.find("Needle"));
}
BENCHMARK(BM_FindByName)->Arg(10)->Arg(1000)->Arg(100000)->ArgName("objects");

}  // namespace

namespace {

// Laying one piece of the track: every object, field and body of a template copy.
void BM_InstantiatePiece(benchmark::State& state) {
  GameOptions o;
  o.assets = MORVALON_BENCH_ASSETS;
  Game g(o);
  std::string err;
  if (!g.boot("EndlessSpace", err)) {
    state.SkipWithError("cannot boot");
    return;
  }
  World& w = g.world();
  TemplateRef piece{w.assets().templ("pieces/Piece1", err)};
  float y = 1000.0f;
  for (auto _ : state) {
    w.instantiate(piece, {0, y, 0}, 0.0f);
    y += 60.0f;
  }
}
BENCHMARK(BM_InstantiatePiece)->Iterations(2000)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// Drawing one busy frame of a run with the software renderer: the track, the planet with its
// trail, hazards and the run screen, at the window's default size and a wide one, after one
// minute of flight and after an hour (the laid track must not make drawing dearer).
void BM_DrawRunFrame(benchmark::State& state) {
  auto g = flown(static_cast<int>(state.range(2)));
  if (!g) {
    state.SkipWithError("cannot boot EndlessSpace");
    return;
  }
  World& w = g->world();
  Renderer renderer;
  Canvas canvas(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    w.frame(kFrame);
    renderer.draw(w, canvas, 1.0f / 60.0f);
  }
  state.counters["looks"] = static_cast<double>(w.objectsOfType(w.registry().find<Shape>()).size());
}
BENCHMARK(BM_DrawRunFrame)
    ->ArgNames({"w", "h", "minutes"})
    ->Args({540, 960, 1})
    ->Args({780, 1688, 1})  // a phone held upright (390×844 at twice its density): pads in the bar below
    ->Args({1920, 1080, 1})
    ->Args({2560, 1440, 1})
    ->Args({3840, 2160, 1})
    ->Args({540, 960, 60})
    ->Unit(benchmark::kMillisecond);

// Drawing the fullest menu screen, the skins over the trails, while a message shows: every
// button's box, every label as drawn, and the message's place among them, each frame.
void BM_DrawMenuFrame(benchmark::State& state) {
  GameOptions o;
  o.assets = MORVALON_BENCH_ASSETS;
  Game g(o);
  std::string err;
  if (!g.boot("Mainmenu", err)) {
    state.SkipWithError(err.c_str());
    return;
  }
  World& w = g.world();
  w.frame(kFrame);
  for (const char* name : {"ShowShopSelectorPanel", "ShowColorStarParticlePanel"}) {
    if (GameObject* b = w.find(name)) b->getComponent<Button>()->press();
    w.frame(kFrame);
  }
  Renderer renderer;
  Canvas canvas(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    w.say("Dir fehlen 20 Monde");  // kept on screen
    w.frame(kFrame);
    renderer.draw(w, canvas, 1.0f / 60.0f);
  }
}
BENCHMARK(BM_DrawMenuFrame)->ArgNames({"w", "h"})->Args({540, 960})->Args({1080, 1920})->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The same frame with a dozen effects running all the time, as a busy moment of play keeps
// them: bursts of broken enemies (a new one every sixth of a second), the planet breaking now
// and then, pick-ups sparkling, two boosts on the HUD, a level's flash with its text and
// confetti. Their cues are posted to the world and taken by the renderer as the window does.
void BM_DrawRunFrameWithEffects(benchmark::State& state) {
  auto g = flown(1);
  if (!g) {
    state.SkipWithError("cannot boot EndlessSpace");
    return;
  }
  World& w = g->world();
  w.listenForCues(true);
  Renderer renderer;
  Canvas canvas(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  const Camera* cam = w.findObjectOfType<Camera>();
  GameObject* label = w.find("LevelAnzeige");
  const Color red{0.6f, 0.13f, 0.26f, 1.0f}, earth{0.18f, 0.43f, 0.84f, 1.0f}, green{0.13f, 0.82f, 0.48f, 1.0f};
  long frame = 0;
  std::size_t motes = 0;
  for (auto _ : state) {
    w.frame(kFrame);
    const Vec2 c = cam ? cam->gameObject().transform().position().xy() : Vec2{};
    const float x = static_cast<float>(frame % 7) - 3.0f;
    if (frame % 10 == 0) w.cue(Cue(CueKind::Burst).at({c.x + x, c.y + 2.0f}).worth(250).coloured(red).sized(0.8f));
    if (frame % 90 == 0) w.cue(Cue(CueKind::Shatter).at({c.x, c.y - 4.0f}).coloured(earth, green).sized(0.6f));
    if (frame % 30 == 0) w.cue(Cue(CueKind::Collect).at({c.x - x, c.y - 1.0f}).coloured(green).saying("+5 Schüsse"));
    if (frame % 300 == 0)
      for (int b = 0; b < 2; ++b) w.cue(Cue(CueKind::BoostStart).at(c).worth(b).lasting(6.5f).saying(b ? "Munition" : "Tempo"));
    if (frame % 120 == 0) w.cue(Cue(CueKind::LevelUp).about(label).worth(3).saying("Level 3"));
    renderer.takeCues(w);
    w.clearCues();
    renderer.draw(w, canvas, 1.0f / 60.0f);
    motes += renderer.effects().motes();
    ++frame;
  }
  state.counters["motes"] = static_cast<double>(motes) / static_cast<double>(std::max<long>(1, frame));
  state.counters["texts"] = static_cast<double>(renderer.effects().floating());
}
BENCHMARK(BM_DrawRunFrameWithEffects)
    ->ArgNames({"w", "h"})
    ->Args({540, 960})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMillisecond);

}  // namespace
