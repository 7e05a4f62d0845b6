// The store on disk: reads that see the file as it is, atomic writes, refused writes.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "settings/IniCache.h"
#include "settings/IniFile.h"
#include "settings/IniFileError.h"
#include "settings/IniSnapshot.h"
#include "settings/PathText.h"
#include "tests/settings/DiskFaults.h"

namespace {

// A placeholder text on failure makes a byte comparison fail with something readable instead of an
// empty array.
QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// The file is truncated first, so shorter bytes leave nothing of the old file. An ASSERT here ends
// only this helper, not the calling test.
void PutFile(const QString& path, QByteArrayView bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(file.write(bytes.data(), bytes.size()), bytes.size());
}

class IniFileOnDisk : public testing::Test {
 protected:
  // TearDown runs before the members are destroyed, so the flag is off by the time QTemporaryDir
  // removes its folder.
  void TearDown() override {
    for (const QString& path : immutable_)
      SetImmutable(TextToPath(path), false);
  }

  // Makes path immutable until the test ends; false where the file system cannot.
  bool MakeImmutable(const QString& path) {
    if (!SetImmutable(TextToPath(path), true))
      return false;
    // A path is recorded only when the flag was set, so TearDown clears just those.
    immutable_.push_back(path);
    return true;
  }

  // dir_ is declared before path_ so it is built first; path_'s initializer uses it.
  QTemporaryDir dir_;
  QString path_ = dir_.filePath("SaveIRpatch.ini");
  std::vector<QString> immutable_;
};

TEST_F(IniFileOnDisk, ReadsOfMissingFileGiveDefaultAndCreateNothing) {
  const IniFile ini(TextToPath(path_));
  EXPECT_EQ(ini.ReadString("s", "k", "def"), "def");
  EXPECT_EQ(ini.Snapshot().ReadString("s", "k", "def"), "def");
  EXPECT_FALSE(QFileInfo::exists(path_));
}

// [t] goes at the end, "K" replaces "k" keeping the file's spelling, and b=2 goes after k in [s],
// ahead of [t].
TEST_F(IniFileOnDisk, WritesCreateAndExtendTheFile) {
  IniFile ini(TextToPath(path_));
  ini.WriteString("s", "k", "v");
  EXPECT_EQ(FileBytes(path_), "[s]\r\nk=v\r\n");
  ini.WriteString("t", "a", "1");
  ini.WriteString("s", "K", "w");
  ini.WriteString("s", "b", "2");
  EXPECT_EQ(FileBytes(path_), "[s]\r\nk=w\r\nb=2\r\n[t]\r\na=1\r\n");
  EXPECT_EQ(ini.ReadString("S", "k", "def"), "w");
}

// 2 is replaced where it stands, 1 and 3 follow it in list order, and an empty value is written as
// "3=".
TEST_F(IniFileOnDisk, SeveralKeysAreStoredTogetherOrNotAtAll) {
  PutFile(path_, "; kept\r\n[n]\r\n2=b\r\n[o]\r\nx=1\r\n");
  IniFile ini(TextToPath(path_));
  ini.WriteStrings("n", {{"1", "a"}, {"2", "c"}, {"3", ""}});
  EXPECT_EQ(FileBytes(path_), "; kept\r\n[n]\r\n2=c\r\n1=a\r\n3=\r\n[o]\r\nx=1\r\n");
  EXPECT_EQ(ini.ReadString("n", "1", "def"), "a");

  // A bad entry anywhere in the list stops the whole write, the entries before it included.
  EXPECT_THROW(ini.WriteStrings("n", {{"1", "z"}, {"2", "bad\nvalue"}}), IniFileError);
  // "1" still reads "a", so the "z" listed before the bad entry was not stored.
  EXPECT_EQ(ini.ReadString("n", "1", "def"), "a");
  // Where the flag can be set, a write the file system refuses must leave the kept value too.
  if (MakeImmutable(path_)) {
    EXPECT_THROW(ini.WriteStrings("n", {{"1", "z"}}), IniFileError);
    EXPECT_EQ(ini.ReadString("n", "1", "def"), "a");
  }
}

TEST_F(IniFileOnDisk, EachReadSeesAnotherWritersChange) {
  IniFile ini(TextToPath(path_));
  ini.WriteString("s", "k", "1");
  ASSERT_EQ(ini.ReadString("s", "k", "def"), "1");
  PutFile(path_, "[s]\r\nk=2\r\n");  // same size, same second: no cache may hide it
  EXPECT_EQ(ini.ReadString("s", "k", "def"), "2");
  IniFile other(TextToPath(path_));
  other.WriteString("s", "k", "3");
  EXPECT_EQ(ini.ReadString("s", "k", "def"), "3");
  // With the file gone, and then with a folder at its path, reads give the default rather than an
  // error or an old answer.
  QFile::remove(path_);
  EXPECT_EQ(ini.ReadString("s", "k", "def"), "def");
  ASSERT_TRUE(QDir(dir_.path()).mkpath("SaveIRpatch.ini"));
  EXPECT_EQ(ini.ReadString("s", "k", "def"), "def");
}

// How another program puts a new file of the same size in place.
enum class Change { InPlaceWithOldTimes, ThroughARename };
// When: at once after the read (within a step of the file clock), or once the file's times lie
// well in the past (the kept reading is then trusted on its stamp alone).
enum class When { AtOnce, Settled };

struct StampCase {
  Change change;
  When when;
};

// Rewrites path with bytes as change says; an in-place rewrite then sets the modification time
// back to what it was, as tools that keep times do: only the change time can tell.
void ChangeFile(const QString& path, const QByteArray& bytes, Change change) {
  const std::string name = path.toStdString();
  // A rename puts a new file at the path in one step.
  if (change == Change::ThroughARename) {
    const QString fresh = path + ".new";
    PutFile(fresh, bytes);
    ASSERT_EQ(std::rename(fresh.toStdString().c_str(), name.c_str()), 0);
    return;
  }
  // The times are taken before the write so they can be put back afterwards.
  struct stat before {};
  ASSERT_EQ(::stat(name.c_str(), &before), 0);
  QFile file(path);
  // ReadWrite without truncation overwrites in place. The new bytes are as long as the old, so the
  // whole content changes while the size stays.
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  ASSERT_EQ(file.write(bytes), bytes.size());
  file.close();
  // utimensat takes the access time first, then the modification time. Setting them still moves
  // the change time.
  const struct timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, name.c_str(), times, 0), 0);
}

// Waits until the file's change time lies well beyond the time a kept reading waits for.
void WaitUntilSettled(const QString& path) {
  struct stat status {};
  ASSERT_EQ(::stat(path.toStdString().c_str(), &status), 0);
  // When both times have no fraction, the wait ends 3.5 s past the change time, otherwise 0.3 s.
  // For example, a change at exactly 100 s sleeps until 103.5 s.
  const bool wholeSeconds = status.st_ctim.tv_nsec == 0 && status.st_mtim.tv_nsec == 0;
  // The change time becomes a system_clock point so that sleep_until measures it against the wall
  // clock.
  const auto changed = std::chrono::system_clock::time_point(
      std::chrono::seconds(status.st_ctim.tv_sec) +
      std::chrono::duration_cast<std::chrono::system_clock::duration>(
          std::chrono::nanoseconds(status.st_ctim.tv_nsec)));
  std::this_thread::sleep_until(changed + std::chrono::milliseconds(wholeSeconds ? 3500 : 300));
}

class StampChange : public IniFileOnDisk, public testing::WithParamInterface<StampCase> {};

// Both changes come after the reading is kept: the first is checked through ReadString, the second
// through a new snapshot.
TEST_P(StampChange, AChangeOfTheSameSizeInTheSameSecondIsSeen) {
  PutFile(path_, "[s]\r\nk=1\r\n");
  if (GetParam().when == When::Settled)
    WaitUntilSettled(path_);
  const IniFile ini(TextToPath(path_));
  ASSERT_EQ(ini.ReadString("s", "k", "def"), "1");
  ASSERT_EQ(ini.Snapshot().ReadString("s", "k", "def"), "1");
  ChangeFile(path_, "[s]\r\nk=2\r\n", GetParam().change);
  EXPECT_EQ(ini.ReadString("s", "k", "def"), "2");
  ChangeFile(path_, "[s]\r\nk=3\r\n", GetParam().change);
  EXPECT_EQ(ini.Snapshot().ReadString("s", "k", "def"), "3");
}

INSTANTIATE_TEST_SUITE_P(Changes, StampChange,
                         testing::Values(StampCase{Change::InPlaceWithOldTimes, When::AtOnce},
                                         StampCase{Change::InPlaceWithOldTimes, When::Settled},
                                         StampCase{Change::ThroughARename, When::AtOnce},
                                         StampCase{Change::ThroughARename, When::Settled}),
                         [](const testing::TestParamInfo<StampCase>& info) {
                           return std::string(info.param.change == Change::ThroughARename
                                                  ? "Rename"
                                                  : "InPlace") +
                                  (info.param.when == When::Settled ? "Settled" : "AtOnce");
                         });

// A file system whose times step with the kernel's coarse clock (as all do on older kernels): a
// rewrite in place within one step leaves the stamp as it was, and only the bytes can tell.
TEST_F(IniFileOnDisk, InPlaceChangeWithinOneStepOfACoarseFileClockIsSeen) {
  // A non-empty answer gives the reason a mount cannot be made here.
  if (const std::string reason = OwnMountNamespace(); !reason.empty())
    GTEST_SKIP() << reason;
  const QString folder = dir_.filePath("coarse");
  ASSERT_TRUE(QDir().mkpath(folder));
  // Mounting needs rights the run may lack, so a failure skips the test.
  if (::mount("ramfs", folder.toStdString().c_str(), "ramfs", 0, nullptr) != 0)
    GTEST_SKIP() << "cannot mount a ramfs";
  const QString path = folder + "/SaveIRpatch.ini";
  for (int round = 0; round < 5; ++round) {
    // Start right after a step of the clock, so that all that follows falls within one.
    struct timespec start {};
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &start);
    // This spins until the coarse clock moves, so the write, read and rewrite below fall within
    // one of its steps.
    do {
      ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    } while (now.tv_nsec == start.tv_nsec && now.tv_sec == start.tv_sec);
    PutFile(path, "[s]\r\nk=1\r\n");
    const IniFile ini(TextToPath(path));
    ASSERT_EQ(ini.ReadString("s", "k", "def"), "1");
    ChangeFile(path, "[s]\r\nk=2\r\n", Change::InPlaceWithOldTimes);
    // Size and times are as before, so only the bytes show the change.
    EXPECT_EQ(ini.ReadString("s", "k", "def"), "2") << "round " << round;
  }
  ::umount2(folder.toStdString().c_str(), MNT_DETACH);
}

TEST_F(IniFileOnDisk, OwnWritesAreReadBackAndAnotherWriterAfterThemSeen) {
  PutFile(path_, "[s]\r\nk=1\r\n[t]\r\nj=1\r\n");
  // Settling makes a kept reading trusted on its stamp alone, the case where a missed change would
  // show.
  WaitUntilSettled(path_);
  IniFile ini(TextToPath(path_));
  // The snapshot is taken before the writes and must not follow them.
  const IniSnapshot before = ini.Snapshot();
  ini.WriteString("s", "k", "22");
  ini.WriteString("s", "n", "3");
  ini.WriteString("u", "k", "4");
  EXPECT_EQ(before.ReadString("s", "k", "def"), "1") << "a snapshot keeps its moment";
  EXPECT_EQ(before.ReadString("u", "k", "def"), "def");
  EXPECT_EQ(ini.ReadString("s", "k", "def"), "22");
  EXPECT_EQ(ini.ReadString("s", "n", "def"), "3");
  EXPECT_EQ(ini.ReadString("t", "j", "def"), "1");
  EXPECT_EQ(ini.ReadString("u", "k", "def"), "4");
  // u is a new section at the end, and n follows k in [s].
  const QByteArray written = "[s]\r\nk=22\r\nn=3\r\n[t]\r\nj=1\r\n[u]\r\nk=4\r\n";
  EXPECT_EQ(FileBytes(path_), written);
  // Another program rewrites it in place at once, keeping size and times.
  QByteArray other = written;
  // The replacement has the same length, so with the times put back only the bytes differ.
  other.replace("j=1", "j=9");
  ChangeFile(path_, other, Change::InPlaceWithOldTimes);
  EXPECT_EQ(ini.ReadString("t", "j", "def"), "9");
  ini.WriteString("t", "x", "5");
  // x=5 must follow j=9, not j=1, which shows the write read the file again.
  other.replace("j=9", "j=9\r\nx=5");
  EXPECT_EQ(FileBytes(path_), other) << "a write edits the file as it is, not as it was kept";
}

// The cache must keep a reading per path: after other is read, path_ still answers from its own
// bytes.
TEST_F(IniFileOnDisk, KeptReadingBelongsToItsPath) {
  const QString other = dir_.filePath("other.ini");
  PutFile(path_, "[s]\r\nk=1\r\n");
  PutFile(other, "[s]\r\nk=2\r\n");
  // Settling other lets its reading be trusted on its stamp, so a mix-up between paths would show.
  WaitUntilSettled(other);
  ini::IniCache cache;
  EXPECT_EQ(cache.Current(TextToPath(path_)).index->ReadString("s", "k", "def"), "1");
  EXPECT_EQ(cache.Current(TextToPath(other)).index->ReadString("s", "k", "def"), "2");
  EXPECT_EQ(cache.Current(TextToPath(path_)).index->ReadString("s", "k", "def"), "1");
}

TEST_F(IniFileOnDisk, SnapshotKeepsItsMomentAndReadsAsTheFile) {
  IniFile ini(TextToPath(path_));
  PutFile(path_, "[s]\r\nk=\"1\"\r\n[S]\r\nj=x\r\n");
  const IniSnapshot snapshot = ini.Snapshot();
  PutFile(path_, "[s]\r\nk=2\r\n");
  // Quotes are taken off and names match without case, but only the first section of a name
  // counts: j, kept in [S], is not found under s.
  EXPECT_EQ(snapshot.ReadString("S", "K", "def"), "1");
  EXPECT_EQ(snapshot.ReadString("s", "j", "def"), "def");
  EXPECT_EQ(ini.ReadString("s", "k", "def"), "2");
}

TEST_F(IniFileOnDisk, StoredValueLeavesFileUntouched) {
  PutFile(path_, "[s]\nk = v\n");
  // A fixed time long past makes any rewrite show in the modification time.
  const QDateTime old = QDateTime::fromSecsSinceEpoch(1000000000);
  {
    QFile file(path_);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(old, QFileDevice::FileModificationTime));
  }
  // "K" finds "k" and " v " reads as "v", so the value is stored already and nothing is written.
  IniFile(TextToPath(path_)).WriteString("s", "K", "v");
  EXPECT_EQ(QFileInfo(path_).lastModified(), old);
  EXPECT_EQ(FileBytes(path_), "[s]\nk = v\n");
}

TEST_F(IniFileOnDisk, ReplacingKeepsPermissions) {
  PutFile(path_, "[s]\r\nk=1\r\n");
  // Permissions other than the defaults check that a replacing write carries them over.
  const auto permissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
  ASSERT_TRUE(QFile::setPermissions(path_, permissions));
  IniFile(TextToPath(path_)).WriteString("s", "k", "2");
  EXPECT_EQ(FileBytes(path_), "[s]\r\nk=2\r\n");
  // QFile's User flags follow whoever runs the test, so only owner, group and other are compared.
  const auto ownerGroupOther = QFile::Permissions::fromInt(0x7077);  // not the "user" bits
  EXPECT_EQ(QFile::permissions(path_) & ownerGroupOther, permissions);
}

TEST_F(IniFileOnDisk, RefusedWhenThePathIsAFolder) {
  ASSERT_TRUE(QDir(dir_.path()).mkpath("SaveIRpatch.ini"));
  PutFile(path_ + "/keep", "kept");
  IniFile ini(TextToPath(path_));
  try {
    ini.WriteString("s", "k", "v");
    FAIL() << "no exception";
  } catch (const IniFileError& e) {
    // The exact message carries the path as given.
    EXPECT_EQ(std::string(e.what()), ("Unable to write to " + path_).toStdString());
  }
  EXPECT_TRUE(QFileInfo(path_).isDir());
  EXPECT_EQ(FileBytes(path_ + "/keep"), "kept");
  EXPECT_EQ(ini.ReadString("s", "k", "def"), "def");
}

TEST_F(IniFileOnDisk, RefusedWhenTheFolderIsMissing) {
  // The missing folder's name is non-ASCII, so the message must carry it intact.
  const QString path = dir_.filePath(QString::fromUtf8("缺少/SaveIRpatch.ini"));
  try {
    IniFile(TextToPath(path)).WriteString("s", "k", "v");
    FAIL() << "no exception";
  } catch (const IniFileError& e) {
    EXPECT_EQ(std::string(e.what()), "Unable to write to " + path.toStdString());
  }
  EXPECT_FALSE(QFileInfo::exists(path));
}

TEST_F(IniFileOnDisk, RefusedWriteLeavesTheOldFileWhole) {
  PutFile(path_, "; keep\r\n[s]\r\nk=old\r\n");
  if (!MakeImmutable(path_))
    GTEST_SKIP() << "no immutable flag on this file system";
  IniFile ini(TextToPath(path_));
  EXPECT_THROW(ini.WriteString("s", "k", "new"), IniFileError);
  // A refused replacement and a refused new section must both leave the bytes as they were.
  EXPECT_THROW(ini.WriteString("t", "k", "new"), IniFileError);
  EXPECT_EQ(FileBytes(path_), "; keep\r\n[s]\r\nk=old\r\n");
  // Hidden entries are listed too, so a leftover whose name starts with a dot still counts.
  QStringList names = QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden);
  names.removeAll("SaveIRpatch.ini.lock");  // the writers' lock file stays once made
  EXPECT_EQ(names, QStringList{"SaveIRpatch.ini"}) << "a leftover";
}

TEST_F(IniFileOnDisk, LineBreakingTextRefusedAndNothingWritten) {
  // Three bad byte strings, two files (one present, one missing) and three places (section, key,
  // value) make 18 writes, each refused with a message naming the line break and the path.
  const QByteArray bad[] = {"a\rb", "a\nb", QByteArray("a\0b", 3)};
  const QString missing = dir_.filePath("missing.ini");
  PutFile(path_, "[s]\r\nk=v\r\n");
  for (const QByteArray& b : bad) {
    for (const QString& path : {path_, missing}) {
      IniFile ini(TextToPath(path));
      for (int which = 0; which < 3; ++which) {
        try {
          ini.WriteString(which == 0 ? b : "s", which == 1 ? b : "k", which == 2 ? b : "v2");
          ADD_FAILURE() << "no exception for " << b.toHex().toStdString() << " in " << which;
        } catch (const IniFileError& e) {
          const std::string message = e.what();
          EXPECT_NE(message.find("line break"), std::string::npos) << message;
          EXPECT_NE(message.find(path.toStdString()), std::string::npos) << message;
        }
      }
    }
  }
  // None of the refused writes touched the file or made the missing one.
  EXPECT_EQ(FileBytes(path_), "[s]\r\nk=v\r\n");
  EXPECT_FALSE(QFileInfo::exists(missing));
}

TEST_F(IniFileOnDisk, GbkNamesRoundTripThroughTheFile) {
  IniFile ini(TextToPath(path_));
  const QByteArray section = "\xBA\xEC\xCD\xE2\xCD\xA8\xB5\xC0IR1";  // 红外通道IR1
  const QByteArray names[] = {"\x81\x5C", "\x81\x5B", "\x81\x5D", "\x81\x41", "\x81\x61"};
  // Each key shares one lead byte with a different second byte, and each must read back its own
  // value.
  for (const QByteArray& key : names)
    ini.WriteString(section, key, "v" + key.toHex());
  for (const QByteArray& key : names) {
    EXPECT_EQ(ini.ReadString(section, key, "def"), "v" + key.toHex()) << key.toHex().data();
  }
}

// A settings file left where it can no longer be written, taken over by a file elsewhere.
const QByteArray kKeys0 = "\xBA\xEC\xCD\xE2\xCD\xA8\xB5\xC0IR0";  // 红外通道IR0
// This is GBK bytes plus an ASCII digit; kKey2 differs only in that digit.
const QByteArray kKey1 = QByteArray("\xB0\xB4\xBC\xFC") + '1';    // 按键1
const QByteArray kKey2 = QByteArray("\xB0\xB4\xBC\xFC") + '2';

// The store is given two paths: file_ in a user folder, and former_, which is read until the first
// write takes it over.
class IniFileTakingOver : public testing::Test {
 protected:
  IniFile Store() const { return IniFile(TextToPath(file_), TextToPath(former_)); }

  QTemporaryDir dir_;
  QString former_ = dir_.filePath("SaveIRpatch.ini");
  QString file_ = dir_.filePath("user/SaveIRpatch.ini");
};

TEST_F(IniFileTakingOver, ReadsTheFormerFileUntilTheFirstWriteMovesItWhole) {
  ASSERT_TRUE(QDir(dir_.path()).mkdir("user"));
  // A hand-edited layout with GBK names ([ir通道] 0 = 电视, 按键1 of 红外通道IR0): every byte must
  // come along.
  const QByteArray channels = "; by hand\r\n[ir\xCD\xA8\xB5\xC0]\r\n0 = \xB5\xE7\xCA\xD3\r\n\r\n";
  // The value "a=b" holds an '=' and must read back whole.
  const QByteArray old = channels + '[' + kKeys0 + "]\r\n" + kKey1 + "=a=b\r\n";
  PutFile(former_, old);
  IniFile ini = Store();
  // The section is asked with "IR" for the file's "ir" and matches without case, and the spaces
  // around '=' are dropped from the value.
  EXPECT_EQ(ini.ReadString("IR\xCD\xA8\xB5\xC0", "0", "def"), "\xB5\xE7\xCA\xD3");
  EXPECT_EQ(ini.Snapshot().ReadString(kKeys0, kKey1, "def"), "a=b");
  EXPECT_FALSE(QFileInfo::exists(file_)) << "a read made the file";

  // The first write copies the former bytes whole into file_ and adds the key, leaving former_ as
  // it was.
  ini.WriteString(kKeys0, kKey2, "x");
  EXPECT_EQ(FileBytes(file_), old + kKey2 + "=x\r\n");
  EXPECT_EQ(FileBytes(former_), old);
  // The same object reads the moved file, old names and new alike.
  EXPECT_EQ(ini.ReadString(kKeys0, kKey1, "def"), "a=b");
  EXPECT_EQ(ini.ReadString(kKeys0, kKey2, "def"), "x");

  // From now on the file is the store: the former one no longer counts, here or in a new object.
  PutFile(former_, "[s]\r\nk=former\r\n");
  ini.WriteString("s", "j", "1");
  EXPECT_EQ(ini.ReadString("s", "k", "def"), "def");
  // A new object also takes file_ as the store.
  EXPECT_EQ(Store().ReadString(kKeys0, kKey1, "def"), "a=b");
  EXPECT_EQ(ini.FileName(), TextToPath(file_));
}

// When file_ exists, it is the store from the start, and the former file is neither read nor
// changed.
TEST_F(IniFileTakingOver, AFileAlreadyThereIsTheStore) {
  ASSERT_TRUE(QDir(dir_.path()).mkdir("user"));
  PutFile(former_, "[s]\r\nk=former\r\nf=1\r\n");
  PutFile(file_, "[s]\r\nk=mine\r\n");
  IniFile ini = Store();
  EXPECT_EQ(ini.ReadString("s", "k", "def"), "mine");
  EXPECT_EQ(ini.ReadString("s", "f", "def"), "def");
  ini.WriteString("s", "k", "new");
  EXPECT_EQ(FileBytes(file_), "[s]\r\nk=new\r\n");
  EXPECT_EQ(FileBytes(former_), "[s]\r\nk=former\r\nf=1\r\n");
}

// With something other than a file at former_, the write is refused so the names it might hold are
// not dropped.
TEST_F(IniFileTakingOver, AFormerFileThatCannotBeReadRefusesTheWriteRatherThanDropItsNames) {
  ASSERT_TRUE(QDir(dir_.path()).mkdir("user"));
  ASSERT_TRUE(QDir(dir_.path()).mkdir("SaveIRpatch.ini"));  // something there, but no file
  IniFile ini = Store();
  try {
    ini.WriteString("s", "k", "v");
    FAIL() << "no exception";
  } catch (const IniFileError& e) {
    EXPECT_EQ(std::string(e.what()), ("Unable to write to " + file_).toStdString());
  }
  EXPECT_FALSE(QFileInfo::exists(file_));
}

// Without a former file, reads give defaults and the first write makes file_ from nothing.
TEST_F(IniFileTakingOver, NoFormerFileStartsAnEmptyOne) {
  ASSERT_TRUE(QDir(dir_.path()).mkdir("user"));
  IniFile ini = Store();
  EXPECT_EQ(ini.ReadString("s", "k", "def"), "def");
  ini.WriteString("s", "k", "v");
  EXPECT_EQ(FileBytes(file_), "[s]\r\nk=v\r\n");
  EXPECT_FALSE(QFileInfo::exists(former_));
}

}  // namespace
