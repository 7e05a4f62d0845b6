/*
 * Builds a ControllerSession in a temporary folder, with every port name resolved to a
 * pseudo-terminal's slave, one listed port and a private locks folder. Start constructs the
 * session, runs its start-up and consumes the channel-0 select frame it writes, so tests read only
 * their own bytes. RunUntil pumps Qt events so that queued calls and timers run. KeyFrame and
 * ChannelFrame build the expected bytes from the link's hex text helpers.
 */
#include "tests/serve/SessionFixture.h"

#include "link/Frames.h"
#include "link/HexText.h"
#include "settings/GbkText.h"
#include "settings/PathText.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

SessionFixture::SessionFixture() {
  EXPECT_TRUE(folder.isValid());
  EXPECT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("locks")));
  inputs.executablePath = TextToPath(folder.filePath(QStringLiteral("Orvix")));
  // Whatever port name is asked for maps to the pseudo-terminal.
  inputs.resolvePort = [this](const std::string&) { return com1.SlavePath(); };
  inputs.listPorts = [] { return std::vector<std::string>{"COM1"}; };
  inputs.roots.lockDirs = {folder.filePath(QStringLiteral("locks")).toStdString()};
}

SessionFixture::~SessionFixture() = default;

void SessionFixture::WriteSettings(const QString& content) {
  QFile file(folder.filePath(QStringLiteral("SaveIRpatch.ini")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(ToGbk(content).value());
}

ControllerSession& SessionFixture::Start() {
  session = std::make_unique<ControllerSession>(inputs, reports);
  session->Start();
  // Start-up writes an 8-byte select frame for channel index 0.
  EXPECT_EQ(com1.Read(8), ChannelFrame(0));
  return *session;
}

bool RunUntil(const std::function<bool()>& done) {
  // 10000 ms overall, with each pass handling events for at most 10 ms.
  const QDeadlineTimer deadline(10000);
  while (!done()) {
    if (deadline.hasExpired())
      return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

std::string KeyFrame(int n) {
  return HexToBytes(KeyFrameText(ByteToHex(static_cast<std::uint8_t>(n))));
}

std::string ChannelFrame(int k) {
  return HexToBytes(ChannelSelectFrameText(k));
}
