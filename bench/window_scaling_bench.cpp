// The window's scaling on the CPU: a whole picture and one changed text row
// at the sizes a player meets, in fit (the sharp fill) and integer.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/window/scaling.h"

using namespace platform;

namespace {

void scale(benchmark::State& state, int source_w, int source_h, int out_w, int out_h, ScaleMode mode,
           int first_source_row, int last_source_row) {
  std::vector<uint32_t> source(static_cast<size_t>(source_w) * source_h);
  for (size_t i = 0; i < source.size(); ++i) source[i] = (i * 2654435761u) % 3 ? 0xFF55FFFFu : 0xFF000000u;
  const PictureLayout layout = layout_picture(out_w, out_h, source_w, source_h, mode);
  std::vector<uint32_t> out(static_cast<size_t>(layout.dest.w) * layout.dest.h);
  int first = 0, last = layout.dest.h - 1;
  if (first_source_row >= 0) output_rows_for(source_h, layout, first_source_row, last_source_row, first, last);
  for (auto _ : state) {
    scale_picture_rows(source.data(), source_w, source_h, layout, out.data(), first, last);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["pixels"] = static_cast<double>(layout.dest.w) * (last - first + 1);
}

}  // namespace

// The menu, whole.
BENCHMARK_CAPTURE(scale, menu_1100x700_fit, 320, 200, 1100, 700, ScaleMode::fit, -1, -1);
BENCHMARK_CAPTURE(scale, menu_1920x1080_fit, 320, 200, 1920, 1080, ScaleMode::fit, -1, -1);
BENCHMARK_CAPTURE(scale, menu_1920x1080_integer, 320, 200, 1920, 1080, ScaleMode::integer, -1, -1);
// The text screen, whole and one row of it (a typed character, the cursor's blink).
BENCHMARK_CAPTURE(scale, text_1920x1080_fit, 720, 400, 1920, 1080, ScaleMode::fit, -1, -1);
BENCHMARK_CAPTURE(scale, text_3840x2160_fit, 720, 400, 3840, 2160, ScaleMode::fit, -1, -1);
BENCHMARK_CAPTURE(scale, text_row_1920x1080_fit, 720, 400, 1920, 1080, ScaleMode::fit, 160, 175);
BENCHMARK_CAPTURE(scale, text_row_3840x2160_fit, 720, 400, 3840, 2160, ScaleMode::fit, 160, 175);

BENCHMARK_MAIN();
