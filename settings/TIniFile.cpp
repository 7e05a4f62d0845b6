/*
 * Each TIniFile call reads the whole file afresh with ReadFileBytes and keeps nothing but the
 * path. ReadString parses those bytes, Snapshot hands them to IniSnapshot, and WriteString edits
 * them and replaces the file through QSaveFile.
 */
#include "TIniFile.h"

#include <QSaveFile>

#include "EIniFileException.h"
#include "IniBody.h"
#include "IniEdit.h"
#include "IniFileBytes.h"
#include "IniRead.h"
#include "IniSnapshot.h"

namespace {

[[noreturn]] void ThrowUnableToWrite(const QString& path) {
  throw EIniFileException(QStringLiteral("Unable to write to %1").arg(path).toStdString());
}

}  // namespace

QByteArray TIniFile::ReadString(QByteArrayView section, QByteArrayView key,
                                QByteArrayView def) const {
  // Data and size are passed together, so zero bytes inside the content are read past, not taken
  // as its end.
  const ini::FileBytes file = ini::ReadFileBytes(fileName_);
  return ini::ReadIniString(file.content.constData(), file.content.size(), section, key, def);
}

void TIniFile::WriteString(QByteArrayView section, QByteArrayView key, QByteArrayView value) {
  // This check runs before the file is read, so a refused value touches nothing.
  if (ini::BreaksLines(section) || ini::BreaksLines(key) || ini::BreaksLines(value)) {
    throw EIniFileException(
        QStringLiteral("Cannot store a name or value holding a line break or a zero byte in %1")
            .arg(fileName_)
            .toStdString());
  }
  const ini::FileBytes file = ini::ReadFileBytes(fileName_);
  // Something there that cannot be read must not be replaced by a file of one key.
  if (file.state == ini::FileBytes::State::Unreadable)
    ThrowUnableToWrite(fileName_);
  // A UTF-16 file that would not come back whole is not rewritten.
  if (!ini::KeepsItsBytes(file.content))
    ThrowUnableToWrite(fileName_);
  const std::optional<QByteArray> edited = ini::EditIni(file.content, section, key, value);
  // Without an edited content nothing is written, and the file stays as it is.
  if (!edited)
    return;

  QSaveFile out(fileName_);
  // When no temporary file can be made in the folder, QSaveFile writes into the target itself, and
  // that write is not atomic.
  out.setDirectWriteFallback(true);
  if (!out.open(QIODevice::WriteOnly))
    ThrowUnableToWrite(fileName_);
  out.write(*edited);
  // commit also fails after an earlier failed write, so the result of write needs no check of its
  // own.
  if (!out.commit())
    ThrowUnableToWrite(fileName_);
}

IniSnapshot TIniFile::Snapshot() const {
  ini::FileBytes file = ini::ReadFileBytes(fileName_);
  // An unreadable file counts as missing, just as an absent one does.
  const bool missing = file.state != ini::FileBytes::State::Read;
  return IniSnapshot(std::move(file.content), missing);
}
