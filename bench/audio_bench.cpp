// audio_bench.cpp — what sound costs where it runs: building the mixer when the device opens
// (before the first frame; the flourishes come later, one a frame), making the flourishes that
// wait, and one block of music as the device's thread plays it (512 samples, 10.7 ms of sound:
// the share of a core the music takes is its time over 10.7 ms).
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/audio/Mixer.h"
#include "platform/audio/MusicPlayer.h"

namespace {

using namespace mv;

void BM_MixerBuild(benchmark::State& state) {
  for (auto _ : state) {
    Mixer m(48000);
    benchmark::DoNotOptimize(m.sampleRate());
  }
}
BENCHMARK(BM_MixerBuild)->Unit(benchmark::kMillisecond);

void BM_MixerPrepareFlourishes(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    Mixer m(48000);
    state.ResumeTiming();
    while (m.prepare()) {
    }
  }
}
BENCHMARK(BM_MixerPrepareFlourishes)->Unit(benchmark::kMillisecond);

void BM_MusicBlock(benchmark::State& state) {
  const MusicTrack track = state.range(0) ? MusicTrack::Run : MusicTrack::Menu;
  MusicPlayer m(48000);
  std::vector<float> out(512);
  for (int i = 0; i < 200; ++i) m.render(out.data(), out.size(), track, 1.0f);  // under way
  for (auto _ : state) {
    m.render(out.data(), out.size(), track, 1.0f);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["voices"] = static_cast<double>(m.voices());
}
BENCHMARK(BM_MusicBlock)->Arg(0)->Arg(1)->ArgName("run")->Unit(benchmark::kMicrosecond);

}  // namespace
