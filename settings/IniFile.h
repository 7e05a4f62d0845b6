#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <filesystem>

#include "IniCache.h"

class IniSnapshot;

// The settings file in the private-profile (INI) format, GBK text. Every read sees the file as it
// is at that moment, and every write is in the file on return; the file is parsed again only when
// it has changed since it was last read or written here.
class IniFile {
 public:
  // Remembers fileName (the system's own name, bytes on POSIX); touches no file. Never throws.
  explicit IniFile(std::filesystem::path fileName) noexcept : fileName_(std::move(fileName)) {}

  // Returns the settings file's full path.
  const std::filesystem::path& FileName() const noexcept { return fileName_; }

  // Returns the value under section/key (at most 2047 bytes, ending at a zero byte), or def when
  // the file, the section or the key is missing, or when the path is not a regular file. Never
  // blocks; never throws but for lack of memory.
  QByteArray ReadString(QByteArrayView section, QByteArrayView key, QByteArrayView def) const;

  // Stores value under section/key, creating file, section and key as needed, keeping every other
  // byte of the file and its encoding, replacing the file atomically with its mode, owner and group
  // kept. Throws IniFileError "Unable to write to <path>" (the path's own bytes) when the file
  // cannot be replaced so (not a regular file, read-only, no space, a foreign owner the process
  // cannot keep), leaving the file as it was, or a message naming the problem (writing nothing)
  // when a name or the value holds CR, LF or NUL.
  void WriteString(QByteArrayView section, QByteArrayView key, QByteArrayView value);

  // Returns one reading of the file, answering ReadString as this object would have at this moment.
  // Never throws but for lack of memory.
  IniSnapshot Snapshot() const;

 private:
  // WriteString for a UTF-16 file, edited in its own bytes.
  void WriteUtf16(QByteArrayView section, QByteArrayView key, QByteArrayView value);

  std::filesystem::path fileName_;
  mutable ini::IniCache cache_;
};
