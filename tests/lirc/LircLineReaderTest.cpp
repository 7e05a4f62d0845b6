// Request lines cut from a client's bytes, with a bound on what one line may keep.
#include "lirc/private/LircLineReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Feeds chunks one by one, draining between them; returns the lines, "!" for each too long one.
std::vector<std::string> Read(LircLineReader& reader, const std::vector<std::string>& chunks) {
  std::vector<std::string> out;
  std::string line;
  for (const std::string& chunk : chunks) {
    reader.Feed(chunk);
    for (;;) {
      const LircLineReader::Event event = reader.Next(line);
      if (event == LircLineReader::Event::None) {
        break;
      }
      out.push_back(event == LircLineReader::Event::Line ? line : "!");
    }
  }
  return out;
}

TEST(LircLineReader, CutsLinesAcrossChunksAndRefusesLongOnesOnceEach) {
  const struct {
    std::vector<std::string> chunks;
    std::vector<std::string> lines;
  } cases[] = {
      {{"LIST\nVERSION\n"}, {"LIST", "VERSION"}},
      {{"LI", "ST", "\n"}, {"LIST"}},
      {{"\n\r\n"}, {"", "\r"}},
      {{"12345678\n"}, {"12345678"}},                              // as long as allowed
      {{"123456789\nLIST\n"}, {"!", "LIST"}},                      // too long, ended in one chunk
      {{"12345", "6789", "abcdef", "gh\nLIST\n"}, {"!", "LIST"}},  // refused before its end
      {{"1234567890123456789012345", "x", "y\n", "A\n"}, {"!", "A"}},
  };
  for (const auto& c : cases) {
    LircLineReader reader(8);
    EXPECT_EQ(Read(reader, c.chunks), c.lines) << c.chunks.front();
  }
}

TEST(LircLineReader, KeepsNoMoreThanTheBoundOfALineWithoutEnd) {
  LircLineReader reader(8);
  const std::string chunk(4096, 'x');
  std::string line;
  reader.Feed(chunk);
  EXPECT_EQ(reader.Next(line), LircLineReader::Event::TooLong);
  for (int i = 0; i < 1000; ++i) {
    reader.Feed(chunk);
    EXPECT_EQ(reader.Next(line), LircLineReader::Event::None);
  }
  EXPECT_TRUE(reader.Partial());
  reader.Feed("\nLIST\n");
  EXPECT_EQ(reader.Next(line), LircLineReader::Event::Line);
  EXPECT_EQ(line, "LIST");
  EXPECT_FALSE(reader.Partial());
}

}  // namespace
