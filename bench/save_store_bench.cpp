// save_store_bench.cpp — the save store's end-of-frame cost on the SQLite backend: ten values
// written unchanged (the usual frame), ten values changed every frame (the busiest), the bare
// commit of a frame with nothing pending, and every commit of a 30-minute endless run with the
// writer's transactions and checkpoints beside it. A VFS that counts the file writes and syncs
// shows that frames without a change touch no file. Needs Google Benchmark and a writable temp
// folder. Run: morvalon_bench --benchmark_filter=Save
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "../tests/reliability/FaultVfs.h"
#include "app/Game.h"
#include "platform/save/SaveStore.h"

namespace {
namespace fs = std::filesystem;

// Percentiles of per-frame times, in microseconds, as counters.
void reportTimes(benchmark::State& state, std::vector<int64_t> nanos, const char* prefix) {
  if (nanos.empty()) return;
  std::sort(nanos.begin(), nanos.end());
  auto at = [&](double q) {
    return static_cast<double>(nanos[std::min(nanos.size() - 1, static_cast<size_t>(q * nanos.size()))]) / 1000.0;
  };
  const std::string p(prefix);
  state.counters[p + "p50_us"] = at(0.50);
  state.counters[p + "p99_us"] = at(0.99);
  state.counters[p + "p999_us"] = at(0.999);
  state.counters[p + "max_us"] = static_cast<double>(nanos.back()) / 1000.0;
}

void reportFileTouches(benchmark::State& state, const mv::test::FaultVfs& vfs) {
  state.counters["file_writes"] = static_cast<double>(vfs.allWrites());
  state.counters["file_syncs"] = static_cast<double>(vfs.allSyncs());
}

// A store in a fresh temp folder, removed again with the bench.
class BenchStore {
 public:
  BenchStore() {
    static int counter = 0;
    dir_ = fs::temp_directory_path() /
           ("morvalon-save-bench-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(dir_);
    store_ = mv::SaveStore::open(dir_ / "save.db", [](std::string_view) {});
    for (int i = 0; i < 10; ++i) keys_[i] = "run.stat." + std::to_string(i);
  }
  ~BenchStore() {
    store_.reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  mv::SaveStore& store() { return *store_; }
  const std::array<std::string, 10>& keys() const { return keys_; }

 private:
  fs::path dir_;
  std::unique_ptr<mv::SaveStore> store_;
  std::array<std::string, 10> keys_;
};

void BM_SaveCommit_TenUnchanged(benchmark::State& state) {
  mv::test::FaultVfs vfs;
  BenchStore bench;
  mv::SaveStore& store = bench.store();
  for (int i = 0; i < 10; ++i) store.write(bench.keys()[i], i);
  store.commit();
  store.flush();
  const uint64_t commits = store.commitCount();
  vfs.reset();
  for (auto _ : state) {
    for (int i = 0; i < 10; ++i) store.write(bench.keys()[i], i);
    store.commit();
  }
  store.flush();
  // Both zero: a frame that changes nothing commits nothing and touches no file.
  state.counters["commits"] = static_cast<double>(store.commitCount() - commits);
  reportFileTouches(state, vfs);
}
BENCHMARK(BM_SaveCommit_TenUnchanged);

// The end of a frame that changed nothing, alone: the headless runner pays this every frame.
void BM_SaveCommit_NothingPending(benchmark::State& state) {
  mv::test::FaultVfs vfs;
  BenchStore bench;
  mv::SaveStore& store = bench.store();
  store.write(bench.keys()[0], 1);
  store.commit();
  store.flush();
  vfs.reset();
  for (auto _ : state) store.commit();
  store.flush();
  reportFileTouches(state, vfs);
}
BENCHMARK(BM_SaveCommit_NothingPending);

void BM_SaveCommit_TenChanged(benchmark::State& state) {
  BenchStore bench;
  mv::SaveStore& store = bench.store();
  int32_t frame = 0;
  // The hitch that matters is the worst frame, not the mean: keep every frame's time.
  std::vector<int64_t> nanos;
  nanos.reserve(1 << 20);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    ++frame;
    for (int i = 0; i < 10; ++i) store.write(bench.keys()[i], frame + i);
    store.commit();
    if (nanos.size() < nanos.capacity())
      nanos.push_back(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start)
                          .count());
  }
  store.flush();
  reportTimes(state, std::move(nanos), "frame_");
  const mv::SaveFigures f = store.figures();
  state.counters["writer_transactions"] = static_cast<double>(f.transactions);
  state.counters["frames_per_transaction"] =
      f.transactions ? static_cast<double>(store.commitCount()) / static_cast<double>(f.transactions) : 0;
}
BENCHMARK(BM_SaveCommit_TenChanged);

// 30 minutes of game time of the endless run, invulnerable (as in the frame benchmarks), on a
// save file: the game-thread time of every end-of-frame commit, and the writer's transactions
// and checkpoints on their own thread.
void BM_SaveStore_EndlessRun30Minutes(benchmark::State& state) {
  const fs::path dir = fs::temp_directory_path() / ("morvalon-save-run-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  constexpr mv::Nanos kFrame = mv::kNanosPerSecond / 60;
  constexpr int64_t kFrames = 60LL * 60 * 30;
  for (auto _ : state) {
    mv::GameOptions o;
    o.assets = MORVALON_BENCH_ASSETS;
    o.save = dir / "save.db";
    mv::Game game(o);
    std::string error;
    if (!game.boot("EndlessSpace", error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    std::vector<int64_t> nanos;
    nanos.reserve(kFrames + 16);
    game.store().timeCommits([&](int64_t n) { nanos.push_back(n); });
    mv::World& w = game.world();
    w.frame(kFrame);
    mv::GameObject* planet = w.findWithTag("Spieler");
    if (!planet) {
      state.SkipWithError("no planet in EndlessSpace");
      return;
    }
    planet->setTag("GodSpieler");
    for (int64_t i = 0; i < kFrames; ++i) w.frame(kFrame);
    state.counters["objects"] = static_cast<double>(w.liveObjectCount());
    game.store().flush();
    game.store().timeCommits({});
    const mv::SaveFigures f = game.store().figures();
    reportTimes(state, nanos, "commit_");
    state.counters["commit_over_1ms"] =
        static_cast<double>(std::count_if(nanos.begin(), nanos.end(), [](int64_t n) { return n > 1000000; }));
    state.counters["frames"] = static_cast<double>(nanos.size());
    state.counters["commits"] = static_cast<double>(game.store().commitCount());
    state.counters["writer_transactions"] = static_cast<double>(f.transactions);
    state.counters["writer_tx_mean_us"] =
        f.transactions ? static_cast<double>(f.transactionNanos) / static_cast<double>(f.transactions) / 1000.0 : 0;
    state.counters["writer_tx_max_us"] = static_cast<double>(f.transactionNanosMax) / 1000.0;
    state.counters["writer_checkpoints"] = static_cast<double>(f.checkpoints);
    state.counters["writer_ckpt_mean_us"] =
        f.checkpoints ? static_cast<double>(f.checkpointNanos) / static_cast<double>(f.checkpoints) / 1000.0 : 0;
    state.counters["writer_ckpt_max_us"] = static_cast<double>(f.checkpointNanosMax) / 1000.0;
    state.counters["writer_synced"] = static_cast<double>(f.syncedTransactions);
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
}
BENCHMARK(BM_SaveStore_EndlessRun30Minutes)->Iterations(1)->Unit(benchmark::kSecond);

// The endless hour as the game thread lives it, on the store in memory (file:0) and on a save
// file (file:1): the file's cost on the game thread is the hand-over of each frame's changes and
// the writer's wake, everything else is the writer's own thread.
void BM_SaveStore_EndlessHour(benchmark::State& state) {
  const fs::path dir = fs::temp_directory_path() / ("morvalon-save-hour-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  constexpr mv::Nanos kFrame = mv::kNanosPerSecond / 60;
  constexpr int64_t kFrames = 60LL * 60 * 60;
  for (auto _ : state) {
    state.PauseTiming();
    mv::GameOptions o;
    o.assets = MORVALON_BENCH_ASSETS;
    if (state.range(0)) o.save = dir / "save.db";
    mv::Game game(o);
    std::string error;
    if (!game.boot("EndlessSpace", error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    mv::World& w = game.world();
    w.frame(kFrame);
    if (mv::GameObject* planet = w.findWithTag("Spieler")) planet->setTag("GodSpieler");
    state.ResumeTiming();
    for (int64_t i = 0; i < kFrames; ++i) w.frame(kFrame);
    state.PauseTiming();
    state.counters["commits"] = static_cast<double>(game.store().commitCount());
    game.quit();
    fs::remove_all(dir);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SaveStore_EndlessHour)->ArgName("file")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
