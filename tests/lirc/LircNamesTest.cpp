// Remotes and codes found by number or stored name, and what LIST calls them.
#include "lirc/LircNames.h"

#include <gtest/gtest.h>

namespace {

LircChannelNames Channels() {
  // 2 and 6 share a name; 3 is blank; 4 holds a blank; 5 is named like channel 1; 8 like no
  // channel ("IR9" names it).
  return {"TV", "Box", "", "Living room", "IR1", "box", "客厅", "Ir9"};
}

LircKeyNames Keys() {
  LircKeyNames keys;
  keys[0] = "Power";
  keys[1] = "7";       // a number: key 7's, not key 2's
  keys[2] = "power";   // Power's name again, in other letters
  keys[3] = "Vol up";  // not one word
  keys[4] = "音量+";
  keys[5] = "\t";
  keys[99] = "Last";
  return keys;
}

TEST(LircNames, RemotesByChannelNumberOrFirstStoredName) {
  const struct {
    const char* word;
    int channel;
  } cases[] = {
      {"IR1", 1}, {"ir8", 8},    {"IR0", 0}, {"IR9", 8},  {"IR10", 0},
      {"TV", 1},  {"tv", 1},     {"BOX", 2}, {"客厅", 7}, {"Ir9", 8},
      {"", 0},    {"Living", 0}, {"IR", 0},  {"Kino", 0}, {"Living room", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ResolveRemote(c.word, Channels()), c.channel) << c.word;
  }
}

TEST(LircNames, CodesByKeyNumberOrFirstStoredName) {
  const struct {
    const char* word;
    int key;
  } cases[] = {
      {"1", 1},      {"100", 100}, {"007", 7},    {"0", 0}, {"101", 0},
      {"1000", 0},   {"Power", 1}, {"POWER", 1},  {"7", 7}, {"音量+", 5},
      {"last", 100}, {"Vol", 0},   {"Vol up", 0}, {"", 0},  {"-1", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ResolveCode(c.word, Keys()), c.key) << c.word;
  }
}

TEST(LircNames, ListedNamesLeadBackToWhatTheyName) {
  const char* remotes[] = {"TV", "Box", "IR3", "IR4", "IR5", "IR6", "客厅", "Ir9"};
  for (int c = 1; c <= kLircChannels; ++c) {
    EXPECT_EQ(RemoteName(c, Channels()), remotes[c - 1]) << c;
    EXPECT_EQ(ResolveRemote(RemoteName(c, Channels()), Channels()), c) << c;
  }
  const LircKeyNames keys = Keys();
  EXPECT_EQ(CodeListLine(1, keys), "0000000000000001 Power");
  EXPECT_EQ(CodeListLine(2, keys), "0000000000000002 2");
  EXPECT_EQ(CodeListLine(3, keys), "0000000000000003 3");
  EXPECT_EQ(CodeListLine(4, keys), "0000000000000004 4");
  EXPECT_EQ(CodeListLine(5, keys), "0000000000000005 音量+");
  EXPECT_EQ(CodeListLine(6, keys), "0000000000000006 6");
  EXPECT_EQ(CodeListLine(100, keys), "0000000000000064 Last");
  for (int n = 1; n <= kLircKeys; ++n) {
    EXPECT_EQ(ResolveCode(CodeName(n, keys), keys), n) << n;
  }
}

}  // namespace
