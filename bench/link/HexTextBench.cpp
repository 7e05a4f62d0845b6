#include "link/Frames.h"
#include "link/HexText.h"

#include <benchmark/benchmark.h>

#include <string>

// One key frame text to bytes, as every key press does.
static void BM_HexToBytesKeyFrame(benchmark::State& state) {
  const std::string text = KeyFrameText(ByteToHex(100));
  for (auto _ : state)
    benchmark::DoNotOptimize(HexToBytes(text));
}
BENCHMARK(BM_HexToBytesKeyFrame);
