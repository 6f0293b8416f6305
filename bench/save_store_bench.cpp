// save_store_bench.cpp — the save store's end-of-frame cost on the SQLite backend: ten values
// written unchanged (the usual frame), ten values changed every frame (the busiest), and the
// bare commit of a frame with nothing pending. Needs Google Benchmark and a writable temp folder.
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

#include "platform/save/SaveStore.h"

namespace {
namespace fs = std::filesystem;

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
  BenchStore bench;
  mv::SaveStore& store = bench.store();
  for (int i = 0; i < 10; ++i) store.write(bench.keys()[i], i);
  store.commit();
  store.flush();
  for (auto _ : state) {
    for (int i = 0; i < 10; ++i) store.write(bench.keys()[i], i);
    store.commit();
  }
  store.flush();
  state.counters["commits"] = static_cast<double>(store.commitCount());
}
BENCHMARK(BM_SaveCommit_TenUnchanged);

// The end of a frame that changed nothing, alone: the headless runner pays this every frame.
void BM_SaveCommit_NothingPending(benchmark::State& state) {
  BenchStore bench;
  mv::SaveStore& store = bench.store();
  store.write(bench.keys()[0], 1);
  store.commit();
  store.flush();
  for (auto _ : state) store.commit();
}
BENCHMARK(BM_SaveCommit_NothingPending);

void BM_SaveCommit_TenChanged(benchmark::State& state) {
  BenchStore bench;
  mv::SaveStore& store = bench.store();
  int32_t frame = 0;
  // The hitch that matters is the worst frame, not the mean: track it alongside.
  std::chrono::steady_clock::duration worst{};
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    ++frame;
    for (int i = 0; i < 10; ++i) store.write(bench.keys()[i], frame + i);
    store.commit();
    worst = std::max(worst, std::chrono::steady_clock::now() - start);
  }
  store.flush();
  state.counters["worst_frame_us"] = std::chrono::duration<double, std::micro>(worst).count();
}
BENCHMARK(BM_SaveCommit_TenChanged);

}  // namespace
