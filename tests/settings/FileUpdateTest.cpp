// Read-modify-replace against a writer that ignores the lock: a change made between the reading
// and the replacement is seen and the edit is made again on it; and the lock the writers share.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "settings/FileUpdate.h"
#include "settings/private/WriterLock.h"
#include "tests/settings/DiskFaults.h"

namespace {

namespace fs = std::filesystem;

// Returns whether the file at path is there and another open of it cannot take an exclusive flock.
bool LockedByAnother(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return false;
  const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
  ::close(fd);
  return locked;
}

// How another program changes the file behind the writer's back.
struct ChangeCase {
  const char* name;
  const char* before;  // nullptr: no file
  std::function<void(const fs::path&)> change;
};

void PrintTo(const ChangeCase& c, std::ostream* os) {
  *os << c.name;
}

class ChangedMeanwhile : public testing::TestWithParam<ChangeCase> {
 protected:
  QTemporaryDir temporary_;
  fs::path settings_ = fs::path(temporary_.path().toStdString()) / "SaveIRpatch.ini";
};

TEST_P(ChangedMeanwhile, TheEditIsMadeAgainOnTheChangedFile) {
  const ChangeCase& c = GetParam();
  if (c.before != nullptr) {
    ASSERT_TRUE(PutFileAt(settings_, c.before));
  }
  int plans = 0;
  bool lockedWhilePlanning = true;
  // Appends "mine=1" to whatever is there; the first time, the other program changes the file
  // right after this reading.
  const auto plan = [&]() -> std::optional<ini::PlannedContent> {
    ++plans;
    lockedWhilePlanning =
        lockedWhilePlanning && LockedByAnother(ini::WriterLock::LockFileFor(settings_));
    const ini::FileBytes file = ini::ReadFileBytes(settings_);
    if (plans == 1)
      c.change(settings_);
    return ini::PlannedContent{file.content + "mine=1\n", file.stamp};
  };

  EXPECT_EQ(ini::UpdateFile(settings_, false, plan), ini::UpdateResult::Replaced);
  const QByteArray after = FileBytesAt(settings_);
  EXPECT_TRUE(after.contains("theirs=1"))
      << "the other program's change was lost: " << after.data();
  EXPECT_TRUE(after.endsWith("mine=1\n")) << after.data();
  EXPECT_EQ(plans, 2);
  EXPECT_TRUE(lockedWhilePlanning) << "the lock file was free while the edit was planned";
  EXPECT_FALSE(LockedByAnother(ini::WriterLock::LockFileFor(settings_)))
      << "the lock outlived the write";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChangedMeanwhile,
    testing::Values(ChangeCase{"AppendedInPlace", "[s]\n",
                               [](const fs::path& path) {
                                 const int fd =
                                     ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
                                 ASSERT_GE(fd, 0);
                                 ASSERT_EQ(::write(fd, "theirs=1\n", 9), 9);
                                 ::close(fd);
                               }},
                    ChangeCase{"ReplacedByRename", "[s]\n",
                               [](const fs::path& path) {
                                 fs::path fresh = path;
                                 fresh += ".theirs";
                                 ASSERT_TRUE(PutFileAt(fresh, "[s]\ntheirs=1\n"));
                                 fs::rename(fresh, path);
                               }},
                    ChangeCase{
                        "CreatedWhileMissing", nullptr,
                        [](const fs::path& path) { ASSERT_TRUE(PutFileAt(path, "theirs=1\n")); }}),
    [](const testing::TestParamInfo<ChangeCase>& info) { return info.param.name; });

class WriterLockFile : public testing::Test {
 protected:
  QTemporaryDir temporary_;
  fs::path dir_ = fs::path(temporary_.path().toStdString());
  fs::path settings_ = dir_ / "SaveIRpatch.ini";
};

TEST_F(WriterLockFile, HeldUntilReleasedAndRefusedToTheNextWhileHeld) {
  const fs::path lockFile = dir_ / "SaveIRpatch.ini.lock";
  ASSERT_EQ(ini::WriterLock::LockFileFor(settings_), lockFile);
  {
    const ini::WriterLock lock(settings_);
    EXPECT_EQ(lock.Got(), ini::WriterLock::State::Held);
    EXPECT_TRUE(LockedByAnother(lockFile));
    // Another writer waits its few seconds, then reports the lock busy.
    const ChildEnd end = RunInChild([this] {
      return ini::WriterLock(settings_).Got() == ini::WriterLock::State::Busy ? 0 : 1;
    });
    EXPECT_TRUE(end.exited && end.code == 0) << Describe(end);
  }
  EXPECT_FALSE(LockedByAnother(lockFile));
}

TEST_F(WriterLockFile, ALinkInTheLockFilesPlaceIsNotFollowed) {
  const fs::path elsewhere = dir_ / "elsewhere";
  fs::create_symlink(elsewhere, dir_ / "SaveIRpatch.ini.lock");
  const ini::WriterLock lock(settings_);
  EXPECT_EQ(lock.Got(), ini::WriterLock::State::Unavailable);
  EXPECT_FALSE(fs::exists(elsewhere));
}

}  // namespace
