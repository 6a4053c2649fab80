// Time per hole of golf on the virtual clock: the soak's automatic player with
// random keys mixed in, whole games of three rounds through the driver.
#include <benchmark/benchmark.h>

#include "tests/golf_play/auto_player.h"

namespace {

void BM_golf_soak_hole(benchmark::State& state) {
  uint32_t seed = 1;
  int64_t holes = 0;
  for (auto _ : state) {
    golf_play::AutoGame game({.seed = seed, .rounds = 3, .noise = 0.25, .stray_noise = 0.002},
                             static_cast<int>(seed % 24), static_cast<int>(seed * 7 % 60), 0);
    ProgramEnd end = game.run();
    benchmark::DoNotOptimize(end.status);
    holes += static_cast<int64_t>(game.player.holes_finished.size());
    ++seed;
  }
  state.SetItemsProcessed(holes);
  // An inverted rate: seconds of real time per hole played.
  state.counters["time_per_hole"] =
      benchmark::Counter(static_cast<double>(holes), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_golf_soak_hole)->Unit(benchmark::kMillisecond);

// The same without random keys: a player who always answers as asked.
void BM_golf_plain_hole(benchmark::State& state) {
  uint32_t seed = 1;
  int64_t holes = 0;
  for (auto _ : state) {
    golf_play::AutoGame game({.seed = seed, .rounds = 3}, 10, static_cast<int>(seed % 60), 0);
    ProgramEnd end = game.run();
    benchmark::DoNotOptimize(end.status);
    holes += static_cast<int64_t>(game.player.holes_finished.size());
    ++seed;
  }
  state.SetItemsProcessed(holes);
  // An inverted rate: seconds of real time per hole played.
  state.counters["time_per_hole"] =
      benchmark::Counter(static_cast<double>(holes), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_golf_plain_hole)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
