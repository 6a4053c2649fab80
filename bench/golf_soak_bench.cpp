// Time per hole of golf on the virtual clock: the soak's automatic player with
// random keys mixed in, whole games of three rounds through the driver.
#include <benchmark/benchmark.h>

#include "tests/golf/play/auto_player.h"

using namespace platform;
using namespace console;
using namespace golf;

namespace {

// Plays one whole game a pass, each built by make_game from the next seed,
// and counts the holes played.
template <typename MakeGame>
void time_holes(benchmark::State& state, MakeGame make_game) {
  uint32_t seed = 1;
  int64_t holes = 0;
  for (auto _ : state) {
    golf_play::AutoGame game = make_game(seed);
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

void BM_golf_soak_hole(benchmark::State& state) {
  time_holes(state, [](uint32_t seed) {
    return golf_play::AutoGame({.seed = seed, .rounds = 3, .noise = 0.25, .stray_noise = 0.002},
                               static_cast<int>(seed % 24), static_cast<int>(seed * 7 % 60), 0);
  });
}
BENCHMARK(BM_golf_soak_hole)->Unit(benchmark::kMillisecond);

// The same without random keys: a player who always answers as asked.
void BM_golf_plain_hole(benchmark::State& state) {
  time_holes(state, [](uint32_t seed) {
    return golf_play::AutoGame({.seed = seed, .rounds = 3}, 10, static_cast<int>(seed % 60), 0);
  });
}
BENCHMARK(BM_golf_plain_hole)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
