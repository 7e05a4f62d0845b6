// The lircd target over a controller session: sends handed to the session's thread and kept
// whole, names in UTF-8 from the GBK settings file.
#include "serve/LircSessionTarget.h"

#include "tests/serve/SessionFixture.h"

#include <QThread>

#include <gtest/gtest.h>

#include <optional>
#include <thread>

namespace {

using namespace std::chrono_literals;

// What became of one send: its failure once done was called, and the thread it was called on.
struct Outcome {
  std::optional<std::string> failure;
  QThread* thread = nullptr;
};

class SessionTarget : public ::testing::Test, public SessionFixture {
 protected:
  // Sends from another thread, as the server does; outcome records the end.
  void SendFromServerThread(LircSessionTarget& target, int channel, int key, int frames,
                            Outcome& outcome) {
    LircKeySend send{channel, key, frames, 40ms, "lirc unix#" + std::to_string(channel)};
    std::thread([&target, send, &outcome] {
      target.Send(send, [&outcome](std::string failure) {
        outcome.thread = QThread::currentThread();
        outcome.failure = std::move(failure);
      });
    }).join();
  }
};

TEST_F(SessionTarget, SelectsTheChannelOnlyWhenItChangesAndRepeatsOnTheSessionThread) {
  ControllerSession& session = Start();
  LircSessionTarget target(session);
  Outcome first, second, third;
  SendFromServerThread(target, 3, 7, 3, first);
  SendFromServerThread(target, 3, 8, 1, second);
  SendFromServerThread(target, 1, 9, 1, third);
  ASSERT_TRUE(RunUntil([&] { return third.failure.has_value(); }));
  EXPECT_EQ(first.failure, "");
  EXPECT_EQ(second.failure, "");
  EXPECT_EQ(first.thread, QThread::currentThread());
  EXPECT_EQ(com1.ReadAll(), ChannelFrame(2) + KeyFrame(7) + KeyFrame(7) + KeyFrame(7) +
                                KeyFrame(8) + ChannelFrame(0) + KeyFrame(9));
  // The log tells the operator who asked; the window follows the controller's channel.
  const SentFrame& last = session.Log().Frames().back();
  EXPECT_EQ(last.origin, FrameOrigin::kClient);
  EXPECT_EQ(last.client, QStringLiteral("lirc unix#1"));
  EXPECT_EQ(session.Channel(), 0);
}

TEST_F(SessionTarget, OperatorFramesWaitUntilAClientsRepeatsAreOut) {
  ControllerSession& session = Start();
  LircSessionTarget target(session);
  Outcome client;
  SendFromServerThread(target, 5, 20, 3, client);
  ASSERT_TRUE(RunUntil([&] { return session.Busy(); }));
  session.PressKey(1);       // the operator clicks between the repeats
  session.SelectChannel(1);  // and picks another channel
  session.PressKey(2);
  ASSERT_TRUE(RunUntil([&] { return !session.Busy(); }));
  EXPECT_EQ(client.failure, "");
  EXPECT_EQ(com1.ReadAll(), ChannelFrame(4) + KeyFrame(20) + KeyFrame(20) + KeyFrame(20) +
                                KeyFrame(1) + ChannelFrame(1) + KeyFrame(2));
  EXPECT_EQ(session.CurrentKey(), 2);
  EXPECT_TRUE(reports.shown.isEmpty()) << reports.shown.join('\n').toStdString();
}

TEST_F(SessionTarget, AFailedFrameEndsTheSendWithTheReasonAndTheNextOneRuns) {
  ControllerSession& session = Start();
  LircSessionTarget target(session);
  session.TogglePort();  // closed
  Outcome closed, open;
  SendFromServerThread(target, 2, 4, 2, closed);
  ASSERT_TRUE(RunUntil([&] { return closed.failure.has_value(); }));
  EXPECT_EQ(closed.failure, "Port Not Open");
  session.TogglePort();  // open again: the controller is told the channel shown, 2
  SendFromServerThread(target, 2, 4, 1, open);
  ASSERT_TRUE(RunUntil([&] { return open.failure.has_value(); }));
  EXPECT_EQ(open.failure, "");
  EXPECT_EQ(com1.ReadAll(), ChannelFrame(1) + KeyFrame(4));
}

TEST_F(SessionTarget, ASelectFrameNotTakenIsSentAgainAndNoKeyFollowsIt) {
  ControllerSession& session = Start();
  LircSessionTarget target(session);
  com1.FillLine();  // the controller takes nothing: the select frame stalls
  Outcome stalled, next;
  SendFromServerThread(target, 3, 5, 1, stalled);
  ASSERT_TRUE(RunUntil([&] { return stalled.failure.has_value(); }));
  EXPECT_EQ(stalled.failure, "the controller took no frame within the write time limit");
  com1.ReadAll();  // the line moves again
  SendFromServerThread(target, 3, 6, 1, next);
  ASSERT_TRUE(RunUntil([&] { return next.failure.has_value(); }));
  EXPECT_EQ(next.failure, "");
  EXPECT_EQ(com1.ReadAll(), ChannelFrame(2) + KeyFrame(6));
  EXPECT_EQ(session.Log().Frames().size(), 4u);  // start-up's select, the stalled one, these two
}

TEST_F(SessionTarget, NamesAreTheStoredOnesInUtf8AndFollowChanges) {
  WriteSettings(
      QStringLiteral("[IR通道]\r\n0=TV\r\n4=机顶盒\r\n[红外通道IR4]\r\n按键12=音量+\r\n["
                     "红外通道IR0]\r\n按键1=Power\r\n"));
  ControllerSession& session = Start();
  LircSessionTarget target(session);
  EXPECT_EQ(target.ChannelNames()[0], "TV");
  EXPECT_EQ(target.ChannelNames()[4], "机顶盒");
  EXPECT_EQ(target.ChannelNames()[1], "");
  EXPECT_EQ(target.KeyNames(5)[11], "音量+");
  EXPECT_EQ(target.KeyNames(1)[0], "Power");
  EXPECT_EQ(target.KeyNames(1)[1], "");
  QStringList names = session.StoredChannelNames();
  names[1] = QStringLiteral("客厅");
  session.SaveChannelNames(names);
  session.PressKey(3);
  session.RenameCurrentKey(QStringLiteral("静音"));
  EXPECT_EQ(target.ChannelNames()[1], "客厅");
  EXPECT_EQ(target.KeyNames(1)[2], "静音");
}

TEST_F(SessionTarget, NamesAskedFirstFromTheServerThreadAreTheFilesAsAtTheirLastChange) {
  WriteSettings(QStringLiteral("[IR通道]\r\n2=卧室\r\n[红外通道IR0]\r\n按键5=频道+\r\n"));
  ControllerSession& session = Start();
  LircSessionTarget target(session);
  // Another program's edit after start-up: the window does not show it, and nor does a client
  // until the names change again.
  WriteSettings(QStringLiteral("[IR通道]\r\n2=书房外\r\n[红外通道IR0]\r\n按键5=频道加\r\n"));
  LircChannelNames channels;
  LircKeyNames keys;
  const auto askFromServerThread = [&] {
    std::thread([&] {
      channels = target.ChannelNames();
      keys = target.KeyNames(1);
    }).join();
  };
  askFromServerThread();
  EXPECT_EQ(channels[2], "卧室");
  EXPECT_EQ(keys[4], "频道+");
  EXPECT_EQ(keys[0], "");
  session.PressKey(1);
  session.RenameCurrentKey(QStringLiteral("静音"));
  askFromServerThread();
  EXPECT_EQ(channels[2], "书房外");
  EXPECT_EQ(keys[4], "频道加");
  EXPECT_EQ(keys[0], "静音");
}

}  // namespace
