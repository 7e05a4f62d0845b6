// Held keys: one frame each interval, none passed over or doubled, none after the bound.
#include "lirc/LircHolds.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using Clock = LircHolds::Clock;

// Steps time by 5 ms from start to end, ending each frame at once; returns the frame times (ms).
std::vector<long> FrameTimes(LircHolds& holds, int channel, Clock::time_point start,
                             std::chrono::milliseconds end) {
  std::vector<long> times;
  for (auto t = 0ms; t <= end; t += 5ms) {
    for (const LircHolds::Due& due : holds.TakeDue(start + t)) {
      if (due.channel == channel) {
        times.push_back(static_cast<long>(t.count()));
      }
      holds.FrameEnded(due.channel, due.hold, false);
    }
  }
  return times;
}

TEST(LircHolds, RepeatsEveryIntervalUntilTheBound) {
  LircHolds holds(100ms, 1000ms);
  const Clock::time_point t0{};
  std::string reason;
  const auto id = holds.Start(3, 42, t0, reason);
  ASSERT_TRUE(id);
  holds.FrameEnded(3, *id, false);
  EXPECT_EQ(FrameTimes(holds, 3, t0, 2000ms),
            (std::vector<long>{100, 200, 300, 400, 500, 600, 700, 800, 900}));
  EXPECT_FALSE(holds.Repeating(3));
  EXPECT_FALSE(holds.NextDue());
  // The stop that comes after the bound still finds its key.
  EXPECT_EQ(holds.Stop(3, 42), "");
  EXPECT_EQ(holds.Stop(3, 42), "not repeating");
}

TEST(LircHolds, AFrameStillOutIsNotDoubledAndALateOneIsNotMadeUpFor) {
  LircHolds holds(100ms, 30s);
  const Clock::time_point t0{};
  std::string reason;
  const auto id = holds.Start(1, 5, t0, reason);
  ASSERT_TRUE(id);
  // The first frame is still out at 100 ms and 200 ms: nothing more is asked.
  EXPECT_TRUE(holds.TakeDue(t0 + 100ms).empty());
  EXPECT_TRUE(holds.TakeDue(t0 + 200ms).empty());
  holds.FrameEnded(1, *id, false);
  EXPECT_EQ(holds.TakeDue(t0 + 300ms).size(), 1u);
  holds.FrameEnded(1, *id, false);
  // Served 750 ms late: one frame, the next one interval later.
  EXPECT_EQ(holds.TakeDue(t0 + 1150ms).size(), 1u);
  holds.FrameEnded(1, *id, false);
  EXPECT_TRUE(holds.TakeDue(t0 + 1200ms).empty());
  EXPECT_EQ(*holds.NextDue(), t0 + 1250ms);
}

TEST(LircHolds, OneHoldPerChannelAndFramesOfAnEarlierHoldCountForNothing) {
  LircHolds holds(100ms, 30s);
  const Clock::time_point t0{};
  std::string reason;
  const auto first = holds.Start(2, 1, t0, reason);
  EXPECT_FALSE(holds.Start(2, 9, t0, reason));
  EXPECT_EQ(reason, "already repeating");
  EXPECT_TRUE(holds.Start(3, 9, t0, reason));
  EXPECT_EQ(holds.Stop(2, 1), "");
  const auto second = holds.Start(2, 1, t0, reason);
  ASSERT_TRUE(first && second);
  holds.FrameEnded(2, *first, true);  // the old hold's failure does not end the new one
  EXPECT_TRUE(holds.Repeating(2));
  holds.FrameEnded(2, *second, true);
  EXPECT_FALSE(holds.Repeating(2));
}

}  // namespace
