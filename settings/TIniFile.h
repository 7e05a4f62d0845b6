#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class IniSnapshot;

// The settings file in the private-profile (INI) format, GBK text. Holds only its path: every
// read consults the file as it is at that moment, and every write is in the file on return.
class TIniFile {
 public:
  // Remembers fileName; touches no file. Never throws.
  explicit TIniFile(QString fileName) : fileName_(std::move(fileName)) {}

  // Returns the settings file's full path.
  const QString& FileName() const noexcept { return fileName_; }

  // Returns the value under section/key (at most 2047 bytes), or def when the file, the section or
  // the key is missing. Never throws.
  QByteArray ReadString(QByteArrayView section, QByteArrayView key, QByteArrayView def) const;

  // Stores value under section/key, creating file, section and key as needed, keeping every other
  // byte of the file, replacing the file atomically. Throws EIniFileException "Unable to write to
  // <path>" when the system refuses, or a message naming the problem (writing nothing) when a name
  // or the value holds CR, LF or NUL.
  void WriteString(QByteArrayView section, QByteArrayView key, QByteArrayView value);

  // Returns one reading of the file, answering ReadString as this object would have at this moment.
  // Never throws.
  IniSnapshot Snapshot() const;

 private:
  QString fileName_;
};
