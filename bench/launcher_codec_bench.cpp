// The launcher's picture codec: decoding throughput beside a plain memcpy
// of the same 16000 bytes, and the encoder's time for each disk picture.
// Run from the repository root (it reads data/*.cpr), or point
// SPORTS_DATA_DIR at the folder holding the pictures.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "launcher/cga_screen.h"
#include "launcher/picture_codec.h"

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

}  // namespace

BENCHMARK_MAIN();
