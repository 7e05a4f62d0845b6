#include "link/Frames.h"
#include "link/HexText.h"
#include "link/SerialPort.h"
#include "posix/PseudoTerminal.h"
#include "tests/support/Ser2Net.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

// One key frame from the write until the controller has read it: straight into a pseudo-terminal,
// and through ser2net over the loopback in front of one (raw TCP, and Telnet with RFC 2217).

namespace {

std::string KeyFrame() {
  return HexToBytes(KeyFrameText(ByteToHex(100)));
}

void SendAndReceive(benchmark::State& state, SerialPort& port, PseudoTerminal& controller) {
  const std::string frame = KeyFrame();
  for (auto _ : state) {
    port.Write(frame);
    if (controller.Read(frame.size()) != frame) {
      state.SkipWithError("the frame did not arrive whole");
      break;
    }
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(frame.size()));
}

void BM_FrameThroughPseudoTerminal(benchmark::State& state) {
  PseudoTerminal controller;
  SerialPort port([&](const std::string&) { return controller.SlavePath(); });
  port.Open();
  SendAndReceive(state, port, controller);
}

void BM_FrameThroughSer2Net(benchmark::State& state, Ser2Net::Mode mode) {
  if (Ser2Net::Program().empty()) {
    state.SkipWithError("ser2net is not installed");
    return;
  }
  PseudoTerminal controller;
  Ser2Net server(controller.SlavePath(), mode);
  SerialPort port;
  port.SetPort(server.PortName());
  port.Open();
  SendAndReceive(state, port, controller);
}

}  // namespace

BENCHMARK(BM_FrameThroughPseudoTerminal);
BENCHMARK_CAPTURE(BM_FrameThroughSer2Net, tcp, Ser2Net::Mode::kRaw);
BENCHMARK_CAPTURE(BM_FrameThroughSer2Net, rfc2217, Ser2Net::Mode::kRfc2217);
