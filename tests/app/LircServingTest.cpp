// Debian's irsend against the window: clients share the port the window holds, and the window
// follows what they send.
#include "app/LircServing.h"
#include "app/RadioList.h"
#include "app/SendLogWindow.h"
#include "app/StatusBar.h"
#include "tests/app/AppFixture.h"
#include "tests/cli/ChildProcess.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPushButton>

#include <filesystem>
#include <future>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const char* const kIrsend = "/usr/bin/irsend";

class LircServingTest : public AppFixture {
 protected:
  void SetUp() override {
    ASSERT_EQ(access(kIrsend, X_OK), 0) << "scripts/install-deps.sh test brings irsend (lirc)";
  }

  // Runs irsend on the window's socket while the window goes on handling events.
  RunResult Irsend(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"-d", socket});
    std::future<RunResult> run =
        std::async(std::launch::async, [arguments] { return RunProgram(kIrsend, arguments); });
    const QDeadlineTimer deadline(20000);
    while (run.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready &&
           !deadline.hasExpired()) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    RunResult result = run.get();
    result.out += result.err;
    QCoreApplication::processEvents();
    return result;
  }

  std::string socket = folder.filePath(QStringLiteral("run/lircd")).toStdString();
};

TEST_F(LircServingTest, ClientsSendOnThePortTheWindowHoldsAndTheWindowFollows) {
  WriteSettings(Gbk(QStringLiteral("[IR通道]\r\n4=机顶盒\r\n[红外通道IR4]\r\n按键12=音量+\r\n")));
  Start();
  const std::unique_ptr<QObject> serving = ServeLirc(*session, QString::fromStdString(socket));
  Sent();  // start-up's channel frame
  ASSERT_EQ(fs::status(socket).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_EQ(fs::status(fs::path(socket).parent_path()).permissions() & fs::perms::all,
            fs::perms::owner_all);

  const RunResult sent = Irsend({"-#", "1", "send_once", "机顶盒", "音量+", "3"});
  EXPECT_EQ(sent.status, 0) << sent.out;
  EXPECT_EQ(Sent(), ChannelFrame(4) + KeyFrame(12) + KeyFrame(3));
  // The channel list and the keys follow the controller; the bar and the log say who asked.
  EXPECT_EQ(ui.channelList->ItemIndex(), 4);
  EXPECT_EQ(KeyCaptions()[11], QStringLiteral("音量+"));
  EXPECT_NE(ui.statusBar->FrameText().indexOf(QStringLiteral("来自 lirc unix#")), -1)
      << ui.statusBar->FrameText().toStdString();
  const SentFrame& last = session->Log().Frames().back();
  EXPECT_EQ(last.key, 3);
  EXPECT_TRUE(last.client.startsWith(QStringLiteral("lirc unix#")));

  // The operator's click goes out on the channel the window shows.
  ClickKey(7);
  EXPECT_EQ(Sent(), KeyFrame(7));
  EXPECT_TRUE(reports.shown.isEmpty()) << reports.shown.join('\n').toStdString();
}

TEST_F(LircServingTest, TheSocketIsServedOnlyWhileThePortIsOpen) {
  Start();
  const std::unique_ptr<QObject> serving = ServeLirc(*session, QString::fromStdString(socket));
  ASSERT_TRUE(fs::exists(socket));
  ui.portToggle->click();  // closed
  EXPECT_FALSE(fs::exists(socket));
  EXPECT_NE(Irsend({"send_once", "IR1", "1"}).status, 0);
  ui.portToggle->click();  // open again
  EXPECT_TRUE(fs::exists(socket));
  Sent();
  EXPECT_EQ(Irsend({"send_once", "IR2", "1"}).status, 0);
  EXPECT_EQ(Sent(), ChannelFrame(1) + KeyFrame(1));
}

}  // namespace
