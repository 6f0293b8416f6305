// png_bench.cpp — writing a screenshot's PNG bytes (the runner's `shot`, the demo's pictures, the
// icons): the main menu and a run's frame at the window's default size, its bytes as a counter.
#include <benchmark/benchmark.h>

#include "app/Game.h"
#include "platform/render/Canvas.h"
#include "platform/render/Png.h"
#include "platform/render/Renderer.h"

namespace {

using namespace mv;

void BM_EncodePng(benchmark::State& state) {
  GameOptions o;
  o.assets = MORVALON_BENCH_ASSETS;
  Game g(o);
  std::string err;
  if (!g.boot(state.range(0) ? "EndlessSpace" : "Mainmenu", err)) {
    state.SkipWithError("cannot boot");
    return;
  }
  for (int i = 0; i < 120; ++i) g.world().frame(kNanosPerSecond / 60);
  Renderer renderer;
  Canvas canvas(540, 960);
  renderer.draw(g.world(), canvas, 1.0f / 60.0f);
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::vector<unsigned char> png = encodePng(canvas);
    bytes = png.size();
    benchmark::DoNotOptimize(png.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_EncodePng)->ArgName("run")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
