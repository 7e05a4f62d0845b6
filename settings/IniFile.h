#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <filesystem>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "settings/FileUpdate.h"
#include "settings/IniCache.h"

class IniSnapshot;

// The settings file in the private-profile (INI) format, GBK text. Every read sees the file as it
// is at that moment (or, while it is missing, the file it takes over), and every write is in the
// file on return; a file is parsed again only when it has changed since it was last read or
// written here.
class IniFile {
 public:
  // Remembers fileName (the system's own name, bytes on POSIX); touches no file. Never throws.
  explicit IniFile(std::filesystem::path fileName) noexcept : fileName_(std::move(fileName)) {}

  // Remembers fileName, in the user's own place, and formerFile, an older settings file that
  // stands in for fileName while nothing of that name exists: reads then give formerFile's values,
  // and the first write stores formerFile's whole content with the change at fileName. formerFile
  // is never written. Writes to fileName are refused unless its folder, the file and each link on
  // the way belong to the user running the program or to root. Touches no file. Never throws.
  IniFile(std::filesystem::path fileName, std::filesystem::path formerFile) noexcept
      : fileName_(std::move(fileName)), formerFile_(std::move(formerFile)) {}

  // Returns the settings file's full path.
  const std::filesystem::path& FileName() const noexcept { return fileName_; }

  // Returns the value under section/key (at most 2047 bytes, ending at a zero byte), or def when
  // the file, the section or the key is missing, or when the path is not a regular file. Never
  // blocks; never throws but for lack of memory.
  QByteArray ReadString(QByteArrayView section, QByteArrayView key, QByteArrayView def) const;

  // Stores value under section/key, creating file, section and key as needed (a missing file
  // starts as a copy of the former file), keeping every other byte of the file and its encoding,
  // replacing the file atomically with its mode, owner and group kept. Other writers lose nothing:
  // ours wait on the lock file beside it, and a change by any other between the reading and the
  // replacement makes the edit start again from the changed file. Throws IniFileError "Unable
  // to write to <path>" (the path's own bytes) when the file cannot be replaced so (not a regular
  // file, read-only, no space, a foreign owner the process cannot keep, a place not the user's
  // own), leaving the file as it was, or a message naming the problem (writing nothing) when a
  // name or the value holds CR, LF or NUL. A former file that cannot be read refuses the write so
  // too, rather than drop its names.
  void WriteString(QByteArrayView section, QByteArrayView key, QByteArrayView value);

  // Stores every key/value pair of entries under section as WriteString would, in one replacement
  // of the file: afterwards all of them are in the file, or (on a throw) none. Throws as
  // WriteString does.
  void WriteStrings(QByteArrayView section,
                    const std::vector<std::pair<QByteArray, QByteArray>>& entries);

  // One value to store: its section, its key and the value.
  struct Entry {
    QByteArray section;
    QByteArray key;
    QByteArray value;
  };
  // Stores every entry, in whichever section, as WriteString would, in one replacement of the
  // file: afterwards all of them are in the file, or (on a throw) none. Throws as WriteString does.
  void WriteEntries(const std::vector<Entry>& entries);

  // Returns one reading of the file, answering ReadString as this object would have at this moment.
  // Never throws but for lack of memory.
  IniSnapshot Snapshot() const;

 private:
  // Returns the reading that reads and writes start from: the file's, or the former file's while
  // the file is missing.
  ini::IniCache::Reading Current() const;
  // Returns whether the former file stands in for the file's reading (the file is missing).
  bool StandsIn(const ini::IniCache::Reading& file) const;
  // The same as bytes, with the stamp of the file itself as read (nothing while it is missing).
  ini::FileBytes CurrentBytes(std::optional<ini::FileStamp>& ownStamp) const;
  // Stores what edit makes of the current bytes (nothing: no change), as WriteString would.
  void WriteOnBytes(const std::function<std::optional<QByteArray>(const QByteArray&)>& edit);
  // Throws "Unable to write to <path>" for a refused update.
  void Finish(ini::UpdateResult result) const;

  std::filesystem::path fileName_;
  std::filesystem::path formerFile_;  // empty: none
  mutable ini::IniCache cache_;
  mutable ini::IniCache formerCache_;
};
