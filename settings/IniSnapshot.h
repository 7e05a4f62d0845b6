#pragma once

#include <QByteArray>
#include <QByteArrayView>

// The content of a settings file as read at one moment, for many reads from one reading.
class IniSnapshot {
 public:
  // Holds content, the file's bytes (empty and missing == true for a file that does not exist).
  IniSnapshot(QByteArray content, bool missing);

  // Returns what TIniFile::ReadString would have returned on this content. Never throws.
  QByteArray ReadString(QByteArrayView section, QByteArrayView key, QByteArrayView def) const;

 private:
  QByteArray content_;
  bool missing_;
};
