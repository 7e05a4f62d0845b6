#include "link/Frames.h"
#include "link/HexText.h"
#include "link/SerialPort.h"
#include "posix/PseudoTerminal.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

// The program's own cost of sending one key frame: the write plus the check that the queue is
// empty. A pseudo-terminal has no line speed, so what remains is the program's and the kernel's.
static void BM_WriteKeyFrameToPseudoTerminal(benchmark::State& state) {
  PseudoTerminal controller;
  SerialPort port([&](const std::string&) { return controller.SlavePath(); });
  port.Open();
  std::atomic<bool> stop = false;
  std::thread reader([&] {
    while (!stop)
      controller.Read(4096, 10);
  });
  const std::string frame = HexToBytes(KeyFrameText(ByteToHex(100)));
  for (auto _ : state)
    benchmark::DoNotOptimize(port.Write(frame));
  stop = true;
  reader.join();
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(frame.size()));
}
BENCHMARK(BM_WriteKeyFrameToPseudoTerminal);
