/*
 * Tests SendLogFile, which appends CSV lines for sent frames to a file on disk. Every file starts
 * with SendLogCsvHeader, and each frame adds the line that SendLogCsvLine makes for it. With a
 * size given, a file that would go past it is rotated, and only the newest kKeptFiles older files
 * are kept. KeyFrameOf builds frames that differ only in their key, so the expected contents can
 * be put together from the same helpers.
 */
#include "core/SendLog.h"
#include "core/SendLogFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Every field except the key is fixed, so two frames' lines differ only where the key is written.
SentFrame KeyFrameOf(int key) {
  SentFrame frame;
  frame.time = 1700000000000;
  frame.port = QStringLiteral("COM1");
  frame.channel = 0;
  frame.channelName = QStringLiteral("电视");
  frame.key = key;
  frame.keyName = QStringLiteral("按键名");
  return frame;
}

QByteArray Read(const QString& path) {
  QFile file(path);
  // "<missing>" marks an absent file, so a missing file fails the comparison instead of looking
  // like an empty one.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

TEST(SendLogFile, AppendsFlushedLinesUnderOneHeaderAcrossOpenings) {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("记录.csv"));
  {
    SendLogFile file(path);
    file.Append(KeyFrameOf(1));
    // On disk at once, while the file is still open.
    EXPECT_EQ(Read(path), SendLogCsvHeader() + SendLogCsvLine(KeyFrameOf(1)));
  }
  // Reopening an existing file adds no second header.
  SendLogFile again(path);
  again.Append(KeyFrameOf(2));
  EXPECT_EQ(Read(path),
            SendLogCsvHeader() + SendLogCsvLine(KeyFrameOf(1)) + SendLogCsvLine(KeyFrameOf(2)));
}

// The limit fits the header plus two lines. Appending 2*(kKeptFiles+2) frames therefore fills
// kKeptFiles+2 files. The current file holds the last two keys, .1 holds the two before them, and
// so on, but only kKeptFiles+1 files remain, so the oldest pair is gone.
TEST(SendLogFile, RotatesPastTheSizeKeepingTheNewestFiles) {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("log.csv"));
  const qint64 line = SendLogCsvLine(KeyFrameOf(10)).size();
  // Room for the header and two lines.
  SendLogFile file(path, SendLogCsvHeader().size() + 2 * line);
  for (int key = 10; key < 10 + 2 * (SendLogFile::kKeptFiles + 2); ++key)
    file.Append(KeyFrameOf(key));
  // Every file starts with the header; the newest lines are in the file, older ones in .1, .2, ...
  const int last = 10 + 2 * (SendLogFile::kKeptFiles + 2) - 1;
  EXPECT_EQ(Read(path), SendLogCsvHeader() + SendLogCsvLine(KeyFrameOf(last - 1)) +
                            SendLogCsvLine(KeyFrameOf(last)));
  EXPECT_EQ(Read(path + QStringLiteral(".1")), SendLogCsvHeader() +
                                                   SendLogCsvLine(KeyFrameOf(last - 3)) +
                                                   SendLogCsvLine(KeyFrameOf(last - 2)));
  EXPECT_TRUE(QFile::exists(path + QStringLiteral(".%1").arg(SendLogFile::kKeptFiles)));
  EXPECT_FALSE(QFile::exists(path + QStringLiteral(".%1").arg(SendLogFile::kKeptFiles + 1)));
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), SendLogFile::kKeptFiles + 1);
}

// The constructor raises for a folder that does not exist, and the message includes the full path.
TEST(SendLogFile, AFileThatCannotBeOpenedSaysWhich) {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("no/such/folder.csv"));
  try {
    SendLogFile file(path);
    FAIL() << "opened a file in a missing folder";
  } catch (const std::runtime_error& error) {
    EXPECT_TRUE(QString::fromUtf8(error.what()).contains(path)) << error.what();
  }
}

}  // namespace
