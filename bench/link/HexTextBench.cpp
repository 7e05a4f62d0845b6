#include "Frames.h"
#include "HexText.h"

#include <benchmark/benchmark.h>

// One key frame text to bytes, as every key press does.
static void BM_HexToBytesKeyFrame(benchmark::State& state) {
  const QByteArray text = KeyFrameText(ByteToHex(100));
  for (auto _ : state)
    benchmark::DoNotOptimize(HexToBytes(text));
}
BENCHMARK(BM_HexToBytesKeyFrame);
