// orvix-send and orvix-sim over the network: to a real ser2net in front of a pseudo-terminal, and
// to orvix-sim serving a TCP port of its own. Loopback addresses only.
#include "posix/PseudoTerminal.h"
#include "settings/GbkText.h"
#include "tests/cli/ChildProcess.h"
#include "tests/support/Ser2Net.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <signal.h>

namespace {

// Joins hex frames into raw bytes; QByteArray::fromHex skips the spaces between byte pairs.
std::string Frames(std::initializer_list<const char*> hex) {
  std::string bytes;
  for (const char* frame : hex)
    bytes += QByteArray::fromHex(frame).toStdString();
  return bytes;
}

class SendThroughSer2Net : public testing::TestWithParam<Ser2Net::Mode> {};

TEST_P(SendThroughSer2Net, TheFramesArriveByteForByte) {
  // With no ser2net on the machine the test is skipped rather than failed.
  if (Ser2Net::Program().empty())
    GTEST_SKIP() << "ser2net is not installed (scripts/install-deps.sh test installs it)";
  PseudoTerminal controller;
  Ser2Net server(controller.SlavePath(), GetParam());
  QTemporaryDir folder;
  const RunResult run = RunProgram(
      ORVIX_SEND, {"--port", server.PortName(), "--settings",
                   folder.filePath("none.ini").toStdString(), "channel", "8", "key", "100"});
  // The ser2net log is appended so a failed send shows the server side too.
  ASSERT_EQ(run.status, 0) << run.err << server.Log();
  // Reading exactly 16 bytes takes two 8-byte frames, the channel frame and then the key frame, in
  // that order.
  EXPECT_EQ(controller.Read(16), Frames({"3E 00 00 00 00 08 08 0D", "3E 64 01 00 00 00 00 0D"}));
}

INSTANTIATE_TEST_SUITE_P(Modes, SendThroughSer2Net,
                         testing::Values(Ser2Net::Mode::kRaw, Ser2Net::Mode::kRfc2217),
                         [](const auto& info) {
                           // Gives each instantiation a readable name in the test list.
                           return info.param == Ser2Net::Mode::kRaw ? "Raw" : "Rfc2217";
                         });

TEST(SendToAClosedPort, IsRefusedWithTheReason) {
  // The port comes from FreeLoopbackPort and the connection is expected to be refused. The message
  // checked keeps the system code 111 in brackets after the readable reason.
  const std::string name = "tcp://127.0.0.1:" + std::to_string(FreeLoopbackPort());
  const RunResult run = RunProgram(ORVIX_SEND, {"--port", name, "key", "1"});
  EXPECT_EQ(run.status, 69);
  EXPECT_EQ(run.err, "orvix-send: cannot open port " + name +
                         ": Connection refused [Unable to open com port (Error: 111)]\n");
}

TEST(SimServingTcp, PrintsTheFramesOfEachSenderInTurn) {
  QTemporaryDir folder;
  const QString settings = folder.filePath("SaveIRpatch.ini");
  {
    QFile file(settings);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(*ToGbk(QStringLiteral("[IR通道]\r\n2=客厅\r\n[红外通道IR2]\r\n按键37=电源\r\n")));
  }
  // --tcp 0 lets the simulator choose the port; its first JSON line carries the resulting link,
  // which the senders then use.
  ChildProcess sim(ORVIX_SIM, {"--tcp", "0", "--json", "--settings", settings.toStdString()});
  // A timeout or the end of output gives an empty object, so a missing line fails the expectations
  // that follow instead of stopping the test.
  const auto next = [&sim] {
    const std::optional<std::string> line = sim.ReadLine();
    return line ? QJsonDocument::fromJson(QByteArray::fromStdString(*line)).object()
                : QJsonObject();
  };
  const QString link = next().value("link").toString();
  ASSERT_TRUE(link.startsWith("tcp://127.0.0.1:")) << link.toStdString();

  for (int run = 0; run < 2; ++run) {  // the second sender comes after the first has gone
    const RunResult send =
        RunProgram(ORVIX_SEND, {"--port", link.toStdString(), "--settings", settings.toStdString(),
                                "channel", "客厅", "key", "电源"});
    ASSERT_EQ(send.status, 0) << send.err;
    const QJsonObject channel = next();
    // The name 客厅 is stored under key 2 of [IR通道], yet the frame is for channel 3, because stored
    // keys count from 0.
    EXPECT_EQ(channel.value("bytes").toString(), "3E 00 00 00 00 03 03 0D");
    EXPECT_EQ(channel.value("channelName").toString(), QStringLiteral("客厅"));
    const QJsonObject key = next();
    EXPECT_EQ(key.value("bytes").toString(), "3E 25 01 00 00 00 00 0D");
    EXPECT_EQ(key.value("keyName").toString(), QStringLiteral("电源"));
  }
  sim.Signal(SIGTERM);
  // For the simulator, SIGTERM is expected to end the run with exit code 0 rather than 128 +
  // SIGTERM.
  EXPECT_EQ(sim.Wait(), 0) << sim.Errors();
}

}  // namespace
