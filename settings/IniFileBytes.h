#pragma once

#include <QByteArray>
#include <QString>

namespace ini {

// A settings file's bytes as read at one moment.
struct FileBytes {
  enum class State { Read, Missing, Unreadable };
  State state = State::Missing;
  QByteArray content;  // empty unless Read
};

// Returns the bytes of the file at path: Missing when nothing of that name exists, Unreadable
// when something exists but cannot be read as a file (a folder, no permission). Never throws.
FileBytes ReadFileBytes(const QString& path);

}  // namespace ini
