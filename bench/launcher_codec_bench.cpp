// The launcher's picture codec: decoding throughput beside a plain memcpy
// of the same 16000 bytes and beside the two parts every decoder of the
// format does, and the encoder's time for each disk picture.
//
// The two parts are the walk through a picture's codes (each code's place
// depends on the one before it), here with no output at all, and the move of
// the 16000 bytes into the screen's interleaved lines. Each is timed alone;
// their sum is no lower bound, since a decoder may overlap the walk with the
// move. The run ends with a table of each picture's decoding against that
// sum and against the memcpy.
// Run from the repository root (it reads data/*.cpr), or point
// SPORTS_DATA_DIR at the folder holding the pictures.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "launcher/cga_screen.h"
#include "launcher/picture_codec.h"

using namespace platform;
using namespace launcher;

namespace {

const char* const kPictures[] = {"emblem.cpr", "starburs.cpr", "sports.cpr"};

std::string data_dir() {
  const char* dir = std::getenv("SPORTS_DATA_DIR");
  return dir != nullptr && *dir != '\0' ? dir : "data";
}

// The disk picture of state.range(0), named in the label; when it cannot be
// read, the run is marked skipped and nothing is given.
std::optional<std::vector<uint8_t>> load_picture_or_skip(benchmark::State& state) {
  const char* name = kPictures[state.range(0)];
  state.SetLabel(name);
  std::string error;
  auto stream = load_file(data_dir() + "/" + name, error);
  if (!stream) state.SkipWithError((error + ": run from the repository root").c_str());
  return stream;
}

void BM_memcpy_16000(benchmark::State& state) {
  std::vector<uint8_t> from(16000, 0x5A), to(16000);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * 16000);
}
BENCHMARK(BM_memcpy_16000);

void BM_uncompress(benchmark::State& state) {
  const auto stream = load_picture_or_skip(state);
  if (!stream) return;
  PictureBuffer picture(kPictureBufferBytes, 0);
  for (auto _ : state) {
    benchmark::DoNotOptimize(uncompress(*stream, picture.data()));
    benchmark::ClobberMemory();
  }
  // Picture bytes produced, to set beside memcpy's bytes copied.
  state.SetBytesProcessed(state.iterations() * 16000);
}
BENCHMARK(BM_uncompress)->DenseRange(0, 2);

// The length of each code of a stream, at the place of its first byte (0
// at the code where the decoder stops), for the walk below.
std::vector<uint16_t> code_lengths(const std::vector<uint8_t>& stream) {
  std::vector<uint16_t> lengths(stream.size(), 0);
  size_t at = 0;
  int covered = 0;
  while (at + 3 <= stream.size()) {
    const int first = stream[at], code_class = first & 0xE0;
    const int count8 = stream[at + 1], count16 = stream[at + 1] | stream[at + 2] << 8;
    size_t length = 0;
    switch (code_class) {
      case 0xC0: length = 1 + (first & 0x1F), covered += first & 0x1F; break;
      case 0x40: length = 2 + count8, covered += count8; break;
      case 0x60: length = 3 + count16, covered += count16; break;
      case 0x80: length = 2 + (first & 0x0F), covered += count8 * (first & 0x0F); break;
      case 0xA0: length = 3 + (first & 0x0F), covered += count16 * (first & 0x0F); break;
      default: return lengths;  // end or illegal code
    }
    if (covered >= 16000) return lengths;
    lengths[at] = static_cast<uint16_t>(length);
    at += length;
  }
  return lengths;
}

// The cheapest serial walk of the codes: one dependent load per code, from
// its place to the next, and nothing else read or written.
size_t walk_codes(const uint16_t* lengths) {
  size_t codes = 1, at = 0;
  for (size_t length; (length = lengths[at]) != 0; ++codes) at += length;
  return codes;
}

void BM_walk_codes(benchmark::State& state) {
  const auto stream = load_picture_or_skip(state);
  if (!stream) return;
  const std::vector<uint16_t> lengths = code_lengths(*stream);
  size_t codes = 0;
  for (auto _ : state) {
    const uint16_t* data = lengths.data();
    benchmark::DoNotOptimize(data);
    codes = walk_codes(data);
    benchmark::DoNotOptimize(codes);
  }
  state.counters["codes"] = static_cast<double>(codes);
}
BENCHMARK(BM_walk_codes)->DenseRange(0, 2);

// The 16000 bytes of the picture, in stream order, moved into its lines.
void BM_move_to_lines(benchmark::State& state) {
  const auto stream = load_picture_or_skip(state);
  if (!stream) return;
  PictureBuffer picture(kPictureBufferBytes, 0);
  uncompress(*stream, picture.data());
  std::vector<uint8_t> columns(kColumnBufferBytes, 0);
  for (int p = 0; p < kPictureBytes; ++p) columns[p] = picture[stream_offset(p)];
  for (auto _ : state) {
    move_columns_to_lines(columns.data(), picture.data());
    benchmark::DoNotOptimize(picture.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_move_to_lines)->DenseRange(0, 2);

void BM_compress(benchmark::State& state) {
  const auto stream = load_picture_or_skip(state);
  if (!stream) return;
  PictureBuffer picture(kPictureBufferBytes, 0);
  uncompress(*stream, picture.data());
  size_t length = 0;
  for (auto _ : state) {
    const Compressed compressed = compress(picture.data(), 15);
    length = compressed.stream.size();
    benchmark::DoNotOptimize(length);
  }
  state.counters["stream_bytes"] = static_cast<double>(length);
}
BENCHMARK(BM_compress)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The console report, then each picture's decoding against walk + move and memcpy.
// With repetitions the medians are taken; times are CPU times.
class PartsReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      // CPU time: on a busy machine the wall clock also counts the time
      // spent waiting for a processor.
      const double ns = run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e9;
      Times& times = times_[run.run_name.str()];
      if (run.run_type == Run::RT_Aggregate) {
        if (run.aggregate_name == "median") times.median = ns;
      } else {
        times.runs.push_back(ns);
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    const auto memcpy_ns = median("BM_memcpy_16000");
    if (!memcpy_ns) return;
    std::printf("\n%-13s %9s %9s %9s %9s %9s %9s %9s\n", "picture", "decode", "walk", "move", "walk+move",
                "x w+m", "x memcpy", "w+m x m");
    for (int i = 0; i < 3; ++i) {
      const std::string arg = std::string(1, '/').append(std::to_string(i));
      const auto decode = median("BM_uncompress" + arg), walk = median("BM_walk_codes" + arg),
                 move = median("BM_move_to_lines" + arg);
      if (!decode || !walk || !move) continue;
      const double parts = *walk + *move;
      std::printf("%-13s %7.0fns %7.0fns %7.0fns %7.0fns %9.2f %9.1f %9.1f\n", kPictures[i], *decode, *walk, *move,
                  parts, *decode / parts, *decode / *memcpy_ns, parts / *memcpy_ns);
    }
  }

 private:
  struct Times {
    std::optional<double> median;
    std::vector<double> runs;
  };
  std::optional<double> median(const std::string& name) {
    const auto found = times_.find(name);
    if (found == times_.end()) return std::nullopt;
    Times& times = found->second;
    if (times.median) return times.median;
    if (times.runs.empty()) return std::nullopt;
    std::sort(times.runs.begin(), times.runs.end());
    return times.runs[times.runs.size() / 2];
  }
  std::map<std::string, Times> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  PartsReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
