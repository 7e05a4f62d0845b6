// Request lines to reply packets, byte for byte as lircd 0.10 writes them, and the frames asked of
// the target.
#include "lirc/LircCommands.h"

#include "tests/lirc/RecordingTarget.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

class LircCommandsTest : public ::testing::Test {
 protected:
  // "Box 5" holds a space, so a request can name it only as IR5. keys[4][9] is key 10 of channel
  // 5.
  LircCommandsTest() {
    target.channels[0] = "TV";
    target.channels[4] = "Box 5";
    target.keys[0][0] = "Power";
    target.keys[0][1] = "Vol up";
    target.keys[4][9] = "OK";
  }

  // Returns the bytes replied to line; a command with frames is answered as if they went out.
  std::string Reply(const std::string& line) {
    const LircStep step = commands.Handle(line, "test", now);
    // Finish with an empty reason stands for frames that went out; a step without frames carries
    // its own reply.
    return FormatReply(line, step.frames ? commands.Finish(step, "") : step.reply);
  }

  RecordingTarget target;
  // The 115 ms interval comes back as each send's interval, and the version text comes back in
  // VERSION replies.
  LircCommands commands{target, {115ms, 30s, "0.10.1 Orvix"}};
  // Time never advances by itself; tests pass explicit points such as now + 115ms.
  LircCommands::Clock::time_point now{};
};

// The echoed line keeps its exact bytes, including case, extra spaces, a tab and \r. Names match
// regardless of case ("tv power"). A remote ends at the first space ("Box"). Codes beyond 100 are
// unknown. A repeat count must be a number from 0 to 260, and any word after it is refused as
// trailing.
TEST_F(LircCommandsTest, RepliesAsLircd) {
  const struct {
    std::string line;
    std::string reply;
  } cases[] = {
      {"VERSION", "BEGIN\nVERSION\nSUCCESS\nDATA\n1\n0.10.1 Orvix\nEND\n"},
      {"version x", "BEGIN\nversion x\nSUCCESS\nDATA\n1\n0.10.1 Orvix\nEND\n"},
      {"LIST", "BEGIN\nLIST\nSUCCESS\nDATA\n8\nTV\nIR2\nIR3\nIR4\nIR5\nIR6\nIR7\nIR8\nEND\n"},
      {"list  ", "BEGIN\nlist  \nSUCCESS\nDATA\n8\nTV\nIR2\nIR3\nIR4\nIR5\nIR6\nIR7\nIR8\nEND\n"},
      {"LIST tv power", "BEGIN\nLIST tv power\nSUCCESS\nDATA\n1\n0000000000000001 Power\nEND\n"},
      {"LIST IR5 10", "BEGIN\nLIST IR5 10\nSUCCESS\nDATA\n1\n000000000000000a OK\nEND\n"},
      {"LIST IR5 2", "BEGIN\nLIST IR5 2\nSUCCESS\nDATA\n1\n0000000000000002 2\nEND\n"},
      {"SEND_ONCE TV Power", "BEGIN\nSEND_ONCE TV Power\nSUCCESS\nEND\n"},
      {"send_once  ir1\t1\r", "BEGIN\nsend_once  ir1\t1\r\nSUCCESS\nEND\n"},
      {"SEND_ONCE TV Power 0", "BEGIN\nSEND_ONCE TV Power 0\nSUCCESS\nEND\n"},
      {"", "BEGIN\n\nERROR\nDATA\n1\nbad send packet\nEND\n"},
      {"   ", "BEGIN\n   \nERROR\nDATA\n1\nbad send packet\nEND\n"},
      {"FOO bar", "BEGIN\nFOO bar\nERROR\nDATA\n1\nunknown directive: \"FOO\"\nEND\n"},
      {"SEND_ONCE", "BEGIN\nSEND_ONCE\nERROR\nDATA\n1\nremote missing\nEND\n"},
      {"SEND_ONCE TV", "BEGIN\nSEND_ONCE TV\nERROR\nDATA\n1\ncode missing\nEND\n"},
      {"SEND_ONCE XX", "BEGIN\nSEND_ONCE XX\nERROR\nDATA\n1\nunknown remote: \"XX\"\nEND\n"},
      {"SEND_ONCE TV Nope",
       "BEGIN\nSEND_ONCE TV Nope\nERROR\nDATA\n1\nunknown command: \"Nope\"\nEND\n"},
      {"SEND_ONCE TV 101",
       "BEGIN\nSEND_ONCE TV 101\nERROR\nDATA\n1\nunknown command: \"101\"\nEND\n"},
      {"SEND_ONCE Box 1", "BEGIN\nSEND_ONCE Box 1\nERROR\nDATA\n1\nunknown remote: \"Box\"\nEND\n"},
      {"SEND_ONCE TV 1 x",
       "BEGIN\nSEND_ONCE TV 1 x\nERROR\nDATA\n1\nbad send packet (reps/eol)\nEND\n"},
      {"SEND_ONCE TV 1 -1",
       "BEGIN\nSEND_ONCE TV 1 -1\nERROR\nDATA\n1\nbad send packet (reps/eol)\nEND\n"},
      {"SEND_ONCE TV 1 261",
       "BEGIN\nSEND_ONCE TV 1 261\nERROR\nDATA\n1\ntoo many repeats: \"261\" > \"260\"\nEND\n"},
      {"SEND_ONCE TV 1 99999999999999",
       "BEGIN\nSEND_ONCE TV 1 99999999999999\nERROR\nDATA\n1\ntoo many repeats: "
       "\"99999999999999\" > \"260\"\nEND\n"},
      {"SEND_ONCE TV 1 2 3",
       "BEGIN\nSEND_ONCE TV 1 2 3\nERROR\nDATA\n1\nbad send packet (trailing ws)\nEND\n"},
      {"LIST TV 1 2", "BEGIN\nLIST TV 1 2\nERROR\nDATA\n1\nbad send packet (trailing ws)\nEND\n"},
      {"LIST XX", "BEGIN\nLIST XX\nERROR\nDATA\n1\nunknown remote: \"XX\"\nEND\n"},
      {"SEND_STOP TV 1", "BEGIN\nSEND_STOP TV 1\nERROR\nDATA\n1\nnot repeating\nEND\n"},
      {"SEND_START TV", "BEGIN\nSEND_START TV\nERROR\nDATA\n1\ncode missing\nEND\n"},
      {"SET_TRANSMITTERS 1",
       "BEGIN\nSET_TRANSMITTERS 1\nERROR\nDATA\n1\nnot supported: \"SET_TRANSMITTERS\"\nEND\n"},
  };
  for (const auto& c : cases) {
    // The line is streamed to identify a failing case.
    EXPECT_EQ(Reply(c.line), c.reply) << c.line;
  }
}

TEST_F(LircCommandsTest, ListsEveryCodeOfARemoteByItsNameForClients) {
  const LircStep step = commands.Handle("LIST TV", "test", now);
  // One line per key, 1 to 100.
  ASSERT_EQ(step.reply.data.size(), 100u);
  EXPECT_EQ(step.reply.data[0], "0000000000000001 Power");
  EXPECT_EQ(step.reply.data[1], "0000000000000002 2");  // "Vol up" is not one word
  EXPECT_EQ(step.reply.data[99], "0000000000000064 100");
}

TEST_F(LircCommandsTest, SendsAskTheTargetForTheNamedChannelAndKey) {
  const struct {
    std::string line;
    int channel, key, frames;
  } cases[] = {
      {"SEND_ONCE TV Power", 1, 1, 1},
      {"SEND_ONCE IR5 ok 3", 5, 10, 4},
      {"SEND_ONCE ir8 100", 8, 100, 1},
      {"SEND_ONCE IR2 2 260", 2, 2, 261},
  };
  for (const auto& c : cases) {
    const LircStep step = commands.Handle(c.line, "client 7", now);
    ASSERT_TRUE(step.frames) << c.line;
    EXPECT_EQ(step.frames->send.channel, c.channel) << c.line;
    EXPECT_EQ(step.frames->send.key, c.key) << c.line;
    EXPECT_EQ(step.frames->send.frames, c.frames) << c.line;
    EXPECT_EQ(step.frames->send.interval, 115ms);
    EXPECT_EQ(step.frames->send.origin, "client 7");
    EXPECT_FALSE(step.frames->hold);
  }
  // There are only eight channels, so IR9 names none and asks for no frames.
  EXPECT_FALSE(commands.Handle("SEND_ONCE IR9 1", "c", now).frames);
}

TEST_F(LircCommandsTest, AFailedSendIsAnErrorWithTheReason) {
  const LircStep step = commands.Handle("SEND_ONCE TV 1", "c", now);
  // The target's reason comes back after "transmission failed: ".
  EXPECT_EQ(FormatReply("SEND_ONCE TV 1", commands.Finish(step, "Port Not Open")),
            "BEGIN\nSEND_ONCE TV 1\nERROR\nDATA\n1\ntransmission failed: Port Not Open\nEND\n");
}

TEST_F(LircCommandsTest, AHeldKeyRepeatsUntilStoppedAndBlocksOnlyItsChannel) {
  const LircStep start = commands.Handle("SEND_START TV Power", "a", now);
  // A start asks for only its first frame; later ones come from TakeDueFrames.
  ASSERT_TRUE(start.frames && start.frames->hold);
  EXPECT_EQ(start.frames->send.frames, 1);
  // FormatReply echoes whatever line it is given, here "x".
  EXPECT_EQ(FormatReply("x", commands.Finish(start, "")), "BEGIN\nx\nSUCCESS\nEND\n");

  // The held channel refuses another start as "already repeating" and a one-shot send as "busy".
  EXPECT_EQ(commands.Handle("SEND_START TV 2", "b", now).reply.data,
            std::vector<std::string>{"already repeating"});
  EXPECT_EQ(commands.Handle("SEND_ONCE TV 2", "b", now).reply.data,
            std::vector<std::string>{"busy: repeating"});
  EXPECT_TRUE(commands.Handle("SEND_ONCE IR2 2", "b", now).frames);

  // One interval after the start, exactly the held key is due; channel 2's one-shot send is not
  // part of this.
  const std::vector<LircFrames> due = commands.TakeDueFrames(now + 115ms);
  ASSERT_EQ(due.size(), 1u);
  EXPECT_EQ(due[0].send.channel, 1);
  EXPECT_EQ(due[0].send.key, 1);
  EXPECT_EQ(due[0].send.origin, "a");
  // An empty reason reports that the held frame went out.
  commands.HeldFramesEnded(due[0], "");

  // A stop must name the held code; a different one leaves the hold running.
  EXPECT_EQ(commands.Handle("SEND_STOP TV 2", "b", now).reply.data,
            std::vector<std::string>{"specified code does not match"});
  // Names resolve before matching, so "ir1 POWER" is the same as TV Power.
  EXPECT_TRUE(commands.Handle("SEND_STOP ir1 POWER", "b", now).reply.success);
  EXPECT_FALSE(commands.NextDue());
  EXPECT_TRUE(commands.TakeDueFrames(now + 1s).empty());
}

TEST_F(LircCommandsTest, AHoldWhoseFirstFrameFailedIsGone) {
  const LircStep start = commands.Handle("SEND_START TV Power", "a", now);
  // Finishing the first frame of a start with a failure gives an error and drops the hold, so the
  // same key can be started again.
  EXPECT_FALSE(commands.Finish(start, "Port Not Open").success);
  EXPECT_FALSE(commands.NextDue());
  EXPECT_TRUE(commands.Handle("SEND_START TV Power", "a", now).frames);
}

}  // namespace
