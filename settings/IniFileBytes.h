#pragma once

#include <filesystem>
#include <string>

namespace ini {

// A settings file's bytes as read at one moment.
struct FileBytes {
  enum class State { Read, Missing, NotAFile, Unreadable };
  State state = State::Missing;
  std::string content;  // empty unless Read
};

// Returns the bytes of the regular file at path (symbolic links followed): Missing when nothing of
// that name exists, NotAFile for anything else there (a folder, a FIFO, a device, a loop of
// links), Unreadable for a file that cannot be read (no permission, locked by another program, a
// read error). Never blocks, never opens anything but a regular file; never throws but for lack of
// memory.
FileBytes ReadFileBytes(const std::filesystem::path& path);

}  // namespace ini
