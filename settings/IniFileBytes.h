#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace ini {

// What tells one version of a file from another without reading it: any change of its content
// changes some field, but for a rewrite in place of the same size within one step of the file
// system's clock.
struct FileStamp {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t modifiedSeconds = 0;
  std::int64_t modifiedNanoseconds = 0;
  std::int64_t changedSeconds = 0;
  std::int64_t changedNanoseconds = 0;

  bool operator==(const FileStamp&) const = default;
};

// A settings file's bytes as read at one moment.
struct FileBytes {
  enum class State { Read, Missing, NotAFile, Unreadable };
  State state = State::Missing;
  std::string content;  // empty unless Read
  // The stamp of the file read, when it did not change while being read.
  std::optional<FileStamp> stamp;
  // True when the stamp's change time lay so far before the read began that any later change
  // gets a different stamp: only then does an equal stamp prove the content unchanged.
  bool settled = false;
};

// Returns the bytes of the regular file at path (symbolic links followed): Missing when nothing of
// that name exists, NotAFile for anything else there (a folder, a FIFO, a device, a loop of
// links), Unreadable for a file that cannot be read (no permission, locked by another program, a
// read error). Never blocks, never opens anything but a regular file; never throws but for lack of
// memory.
FileBytes ReadFileBytes(const std::filesystem::path& path);

// Returns the stamp of the regular file at path (symbolic links followed) without opening it, or
// nothing when there is none or the system has no such stamp. Never throws.
std::optional<FileStamp> StampOf(const std::filesystem::path& path);

}  // namespace ini
