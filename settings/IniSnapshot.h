#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <memory>

namespace ini {
class IniIndex;
}

// The content of a settings file as read at one moment, for many reads from one reading.
class IniSnapshot {
 public:
  // Holds index, one reading of the file (an empty one for a file that does not exist).
  explicit IniSnapshot(std::shared_ptr<const ini::IniIndex> index) noexcept
      : index_(std::move(index)) {}

  // Returns what IniFile::ReadString would have returned on this content. Never throws.
  QByteArray ReadString(QByteArrayView section, QByteArrayView key, QByteArrayView def) const;

 private:
  std::shared_ptr<const ini::IniIndex> index_;  // indexed once: each read is a lookup
};
