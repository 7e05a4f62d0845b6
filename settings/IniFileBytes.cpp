/*
 * Reads a settings file whole through Qt, telling a missing path from one that exists but cannot
 * be opened, is a folder, or fails while being read; stamp and settled stay unset.
 */
#include "IniFileBytes.h"

#include <QFile>
#include <QFileInfo>

namespace ini {

FileBytes ReadFileBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
    return {QFileInfo::exists(path) ? FileBytes::State::Unreadable : FileBytes::State::Missing, {}};
  }
  if (QFileInfo(file).isDir())
    return {FileBytes::State::Unreadable, {}};
  QByteArray content = file.readAll();
  if (file.error() != QFileDevice::NoError)
    return {FileBytes::State::Unreadable, {}};
  return {FileBytes::State::Read, std::move(content)};
}

}  // namespace ini
