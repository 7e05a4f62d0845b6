#include "IniFile.h"

#include "AtomicReplace.h"
#include "IniBody.h"
#include "IniEdit.h"
#include "IniFileBytes.h"
#include "IniFileError.h"
#include "IniRead.h"
#include "IniSnapshot.h"
#include "PathText.h"

namespace {

[[noreturn]] void ThrowUnableToWrite(const std::filesystem::path& path) {
  throw IniFileError("Unable to write to " + PathToMessageBytes(path));
}

}  // namespace

ini::FileBytes IniFile::CurrentBytes() const {
  ini::FileBytes file = ini::ReadFileBytes(fileName_);
  if (file.state == ini::FileBytes::State::Missing && !formerFile_.empty())
    file = ini::ReadFileBytes(formerFile_);
  return file;
}

QByteArray IniFile::ReadString(QByteArrayView section, QByteArrayView key,
                               QByteArrayView def) const {
  const ini::FileBytes file = CurrentBytes();
  return ini::ReadIniString(file.content.data(), static_cast<qsizetype>(file.content.size()),
                            section, key, def);
}

void IniFile::WriteString(QByteArrayView section, QByteArrayView key, QByteArrayView value) {
  if (ini::BreaksLines(section) || ini::BreaksLines(key) || ini::BreaksLines(value)) {
    throw IniFileError("Cannot store a name or value holding a line break or a zero byte in " +
                       PathToMessageBytes(fileName_));
  }
  // Until the file exists, the former file's content is the base: the first write moves it whole.
  const ini::FileBytes file = CurrentBytes();
  // Something there that cannot be read, or is no file, must not be replaced by a file of one key.
  if (file.state == ini::FileBytes::State::Unreadable ||
      file.state == ini::FileBytes::State::NotAFile) {
    ThrowUnableToWrite(fileName_);
  }
  // A UTF-16 file that would not come back whole is not rewritten.
  if (!ini::KeepsItsBytes(file.content))
    ThrowUnableToWrite(fileName_);
  const std::optional<QByteArray> edited = ini::EditIni(file.content, section, key, value);
  if (!edited)
    return;
  if (!ini::ReplaceAtomically(fileName_, std::string_view(edited->constData(), edited->size())))
    ThrowUnableToWrite(fileName_);
}

IniSnapshot IniFile::Snapshot() const {
  const ini::FileBytes file = CurrentBytes();
  const bool missing = file.state != ini::FileBytes::State::Read;
  return IniSnapshot(QByteArray::fromStdString(file.content), missing);
}
