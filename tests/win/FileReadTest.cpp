/*
 * Checks that ini::ReadFileBytes returns a file's exact bytes under a Chinese path, and otherwise
 * reports Missing, NotAFile or Unreadable with empty content. Each test lays out its files in its
 * own TempFolder with PutFile.
 */
#include "settings/IniFileBytes.h"
#include "tests/win/TempFolder.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace {

namespace fs = std::filesystem;
using State = ini::FileBytes::State;

TEST(ReadFileBytes, ReadsAFileNamedInChineseByteForByte) {
  const TempFolder temp;
  const fs::path file = temp.Path() / L"红外" / L"设置.ini";
  fs::create_directory(file.parent_path());
  // Longer than one read, with zero bytes and both line ends.
  std::string bytes("[s]\r\nk=\0v\n", 10);
  // Appends i*7 cut to a char until the file reaches 200000 bytes, so byte values of every kind
  // recur.
  for (int i = 0; bytes.size() < 200000; ++i)
    bytes.push_back(char(i * 7));
  ASSERT_TRUE(PutFile(file, bytes));

  const ini::FileBytes read = ini::ReadFileBytes(file);
  EXPECT_EQ(read.state, State::Read);
  EXPECT_EQ(read.content, bytes);
}

TEST(ReadFileBytes, TellsWhatIsThereInsteadOfAReadableFile) {
  const TempFolder temp;
  const fs::path locked = temp.Path() / L"locked.ini";
  ASSERT_TRUE(PutFile(locked, "[s]\r\nk=v\r\n"));
  // Share mode 0 keeps every other opener out while holder is open, which is what makes locked
  // unreadable below.
  const HANDLE holder = CreateFileW(locked.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);

  const struct {
    fs::path path;
    State state;
  } cases[] = {
      {temp.Path() / L"missing.ini", State::Missing},
      {temp.Path() / L"missing" / L"settings.ini", State::Missing},
      {temp.Path(), State::NotAFile},
      {temp.Path() / L"NUL", State::NotAFile},  // the null device, in any folder
      {locked, State::Unreadable},
  };
  for (const auto& c : cases) {
    const ini::FileBytes read = ini::ReadFileBytes(c.path);
    EXPECT_EQ(read.state, c.state) << c.path.wstring();
    EXPECT_EQ(read.content, "") << c.path.wstring();
  }
  CloseHandle(holder);
  // With the handle closed, the same file reads, so the earlier Unreadable came from the share
  // lock alone.
  EXPECT_EQ(ini::ReadFileBytes(locked).state, State::Read) << "once the holder lets go";
}

}  // namespace
