// Where the settings live: the executable's folder, the Save folder and the settings file.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTemporaryDir>

#include "SavePlace.h"

namespace {

struct DirCase {
  QString executable;
  QString directory;
};

TEST(SavePlace, ExecutableDirectoryUpToLastSeparator) {
  QStringDecoder gbk("GBK");
  // A GBK character whose second byte is 0x5C, the byte of a backslash.
  const QString backslashByte = gbk.decode(QByteArrayView("\x81\x5C"));
  ASSERT_EQ(backslashByte.size(), 1);
  const DirCase cases[] = {
      {"/opt/orvix/orvix", "/opt/orvix/"},
      {"/orvix", "/"},
      {"/opt/orvix/", "/opt/orvix/"},
      {"orvix", ""},
      {"", ""},
      {"/opt/" + backslashByte + "/orvix", "/opt/" + backslashByte + "/"},
      {"/opt/a" + backslashByte + "orvix", "/opt/"},
#ifdef Q_OS_WIN
      {"C:\\Orvix\\orvix.exe", "C:\\Orvix\\"},
      {"C:orvix.exe", "C:"},
      {"C:\\Orvix/sub\\orvix.exe", "C:\\Orvix/sub\\"},
#else
      {"dir\\orvix", ""},
#endif
  };
  for (const DirCase& c : cases) {
    EXPECT_EQ(ExecutableDirectory(c.executable), c.directory) << c.executable.toStdString();
  }
}

TEST(SavePlace, SaveDirAndSettingsFileBesideTheExecutable) {
  const QString saveDir = SaveDirFor("/opt/orvix/orvix");
  EXPECT_EQ(saveDir, "/opt/orvix/Save");
  EXPECT_EQ(SettingsFileFor(saveDir), "/opt/orvix/SaveIRpatch.ini");
}

class CreateDirectory : public testing::Test {
 protected:
  QTemporaryDir dir_;
  QString save_ = dir_.filePath("Save");
};

TEST_F(CreateDirectory, CreatesAMissingFolder) {
  CreateDirectoryIfMissing(save_);
  EXPECT_TRUE(QFileInfo(save_).isDir());
}

TEST_F(CreateDirectory, LeavesAnExistingFolderAlone) {
  ASSERT_TRUE(QDir(dir_.path()).mkdir("Save"));
  QFile inside(save_ + "/keep");
  ASSERT_TRUE(inside.open(QIODevice::WriteOnly));
  inside.close();
  CreateDirectoryIfMissing(save_);
  EXPECT_TRUE(QFileInfo(save_).isDir());
  EXPECT_TRUE(QFileInfo::exists(save_ + "/keep"));
}

TEST_F(CreateDirectory, PlainFileOfThatNameStaysSilently) {
  QFile file(save_);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("data");
  file.close();
  CreateDirectoryIfMissing(save_);
  EXPECT_TRUE(QFileInfo(save_).isFile());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), "data");
}

TEST_F(CreateDirectory, MissingParentIsSilent) {
  const QString nested = dir_.filePath("missing/Save");
  CreateDirectoryIfMissing(nested);
  EXPECT_FALSE(QFileInfo::exists(dir_.filePath("missing")));
}

}  // namespace
