/*
 * Checks ini::ReplaceAtomically on real files in a TempFolder. It must create a missing file,
 * replace an old one whole while keeping its hidden attribute, let an open reader keep the old
 * bytes, and fail without harm on read-only, held or folder targets. After each call, NamesIn
 * shows that no temporary or leftover file stays beside the target.
 */
#include "settings/private/AtomicReplace.h"
#include "tests/win/TempFolder.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::wstring>;

const std::string kOld = "[s]\r\nk=old\r\n";
// The explicit length 14 keeps the embedded zero, and the high bytes show that content is written
// unaltered rather than converted as text.
const std::string kNew("[\xBA\xEC]\r\nk=\0new\xFF\r\n", 14);

// A file of its own in a temporary folder, named in Chinese.
class ReplaceTest : public ::testing::Test {
 protected:
  // Each test gets its own TempFolder, so this file starts out missing.
  fs::path File() const { return temp_.Path() / L"设置.ini"; }

  TempFolder temp_;
};

TEST_F(ReplaceTest, CreatesAMissingFileWithEveryByte) {
  EXPECT_TRUE(ini::ReplaceAtomically(File(), kNew));
  EXPECT_EQ(FileBytes(File()), kNew);
  EXPECT_EQ(NamesIn(temp_.Path()), Names{L"设置.ini"});
}

TEST_F(ReplaceTest, ReplacesTheOldFileWholeKeepingItsAttributes) {
  // The old file is far longer than kNew, so a write that only overwrote in place would leave its
  // tail behind.
  ASSERT_TRUE(PutFile(File(), kOld + std::string(100000, 'x')));
  ASSERT_TRUE(SetFileAttributesW(File().c_str(), FILE_ATTRIBUTE_HIDDEN));
  EXPECT_TRUE(ini::ReplaceAtomically(File(), kNew));
  EXPECT_EQ(FileBytes(File()), kNew);
  EXPECT_NE(GetFileAttributesW(File().c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
  EXPECT_EQ(NamesIn(temp_.Path()), Names{L"设置.ini"});
}

TEST_F(ReplaceTest, AReaderKeepsTheOldBytesAndTheNextReaderGetsTheNew) {
  ASSERT_TRUE(PutFile(File(), kOld));
  // Sharing read, write and delete lets the replacement go ahead while this handle stays open on
  // the old file.
  const HANDLE reader = CreateFileW(File().c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(ini::ReplaceAtomically(File(), kNew));
  char buffer[64];
  DWORD count = 0;
  // The read goes through the handle opened before the replace, so it must still see the old
  // file's bytes.
  EXPECT_TRUE(ReadFile(reader, buffer, sizeof buffer, &count, nullptr));
  CloseHandle(reader);
  EXPECT_EQ(std::string(buffer, count), kOld);
  EXPECT_EQ(FileBytes(File()), kNew);
}

TEST_F(ReplaceTest, RefusedReplacementsLeaveTheOldFileWholeAndNothingBeside) {
  const struct {
    const char* what;
    DWORD attributes;     // given to the old file
    DWORD holderSharing;  // of another program's handle on the old file; ~0u: none
  } cases[] = {
      {"read-only file", FILE_ATTRIBUTE_READONLY, ~0u},
      {"held without sharing", FILE_ATTRIBUTE_NORMAL, 0},
      {"held, shared but not for deleting", FILE_ATTRIBUTE_NORMAL,
       FILE_SHARE_READ | FILE_SHARE_WRITE},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(PutFile(File(), kOld)) << c.what;
    ASSERT_TRUE(SetFileAttributesW(File().c_str(), c.attributes)) << c.what;
    HANDLE holder = INVALID_HANDLE_VALUE;
    // The value ~0u marks the read-only case, where no second handle is opened.
    if (c.holderSharing != ~0u) {
      holder = CreateFileW(File().c_str(), GENERIC_READ, c.holderSharing, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
      ASSERT_NE(holder, INVALID_HANDLE_VALUE) << c.what;
    }
    EXPECT_FALSE(ini::ReplaceAtomically(File(), kNew)) << c.what;
    if (holder != INVALID_HANDLE_VALUE)
      CloseHandle(holder);
    EXPECT_EQ(FileBytes(File()), kOld) << c.what;
    EXPECT_EQ(NamesIn(temp_.Path()), Names{L"设置.ini"}) << c.what;
    // Clearing the attributes lets the next case's PutFile overwrite the file and lets TempFolder
    // remove it.
    SetFileAttributesW(File().c_str(), FILE_ATTRIBUTE_NORMAL);
  }
}

TEST_F(ReplaceTest, NoFileWhereAFolderIsOrTheFolderIsMissing) {
  const fs::path folder = temp_.Path() / L"Save";
  fs::create_directory(folder);
  EXPECT_FALSE(ini::ReplaceAtomically(folder, kNew));
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_FALSE(ini::ReplaceAtomically(temp_.Path() / L"missing" / L"设置.ini", kNew));
  EXPECT_EQ(NamesIn(temp_.Path()), Names{L"Save"});
  EXPECT_EQ(NamesIn(folder), Names{});
}

}  // namespace
