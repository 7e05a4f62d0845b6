#include "IniFile.h"

#include "AtomicReplace.h"
#include "IniBody.h"
#include "IniEdit.h"
#include "IniFileBytes.h"
#include "IniFileError.h"
#include "IniSnapshot.h"
#include "PathText.h"

namespace {

[[noreturn]] void ThrowUnableToWrite(const std::filesystem::path& path) {
  throw IniFileError("Unable to write to " + PathToMessageBytes(path));
}

}  // namespace

bool IniFile::StandsIn(const ini::IniCache::Reading& file) const {
  return file.state == ini::FileBytes::State::Missing && !formerFile_.empty();
}

ini::IniCache::Reading IniFile::Current() const {
  ini::IniCache::Reading file = cache_.Current(fileName_);
  return StandsIn(file) ? formerCache_.Current(formerFile_) : file;
}

ini::FileBytes IniFile::CurrentBytes() const {
  ini::FileBytes file = ini::ReadFileBytes(fileName_);
  if (file.state == ini::FileBytes::State::Missing && !formerFile_.empty())
    file = ini::ReadFileBytes(formerFile_);
  return file;
}

QByteArray IniFile::ReadString(QByteArrayView section, QByteArrayView key,
                               QByteArrayView def) const {
  return Current().index->ReadString(section, key, def);
}

void IniFile::WriteString(QByteArrayView section, QByteArrayView key, QByteArrayView value) {
  if (ini::BreaksLines(section) || ini::BreaksLines(key) || ini::BreaksLines(value)) {
    throw IniFileError("Cannot store a name or value holding a line break or a zero byte in " +
                       PathToMessageBytes(fileName_));
  }
  // Until the file exists, the former file's content is the base: the first write moves it whole.
  const ini::IniCache::Reading own = cache_.Current(fileName_);
  const bool fromFormer = StandsIn(own);
  const ini::IniCache::Reading file = fromFormer ? formerCache_.Current(formerFile_) : own;
  // Something there that cannot be read, or is no file, must not be replaced by a file of one key.
  if (file.state == ini::FileBytes::State::Unreadable ||
      file.state == ini::FileBytes::State::NotAFile) {
    ThrowUnableToWrite(fileName_);
  }
  if (file.index->FromUtf16()) {
    WriteUtf16(section, key, value);
    return;
  }
  const std::optional<ini::IniIndex::Edit> edit = file.index->PlanEdit(section, key, value);
  if (!edit)
    return;
  const std::string_view content = file.index->Content();
  const auto at = static_cast<std::size_t>(edit->splice.at);
  std::string edited;
  edited.reserve(content.size() - static_cast<std::size_t>(edit->splice.removed) +
                 static_cast<std::size_t>(edit->splice.inserted.size()));
  edited.append(content.substr(0, at));
  edited.append(edit->splice.inserted.constData(),
                static_cast<std::size_t>(edit->splice.inserted.size()));
  edited.append(content.substr(at + static_cast<std::size_t>(edit->splice.removed)));
  if (!ini::ReplaceAtomically(fileName_, edited))
    ThrowUnableToWrite(fileName_);
  if (fromFormer) {
    // The kept index is the former file's: the next use reads the new file.
    formerCache_.Forget();
    cache_.Forget();
    return;
  }
  cache_.Edited(fileName_, std::move(edited), *edit);
}

void IniFile::WriteStrings(QByteArrayView section,
                           const std::vector<std::pair<QByteArray, QByteArray>>& entries) {
  for (const auto& [key, value] : entries) {
    if (ini::BreaksLines(section) || ini::BreaksLines(key) || ini::BreaksLines(value)) {
      throw IniFileError("Cannot store a name or value holding a line break or a zero byte in " +
                         PathToMessageBytes(fileName_));
    }
  }
  // All edits are made on one copy of the bytes, so the file never holds some of them only.
  cache_.Forget();
  formerCache_.Forget();
  const ini::FileBytes file = CurrentBytes();
  if (file.state == ini::FileBytes::State::Unreadable ||
      file.state == ini::FileBytes::State::NotAFile || !ini::KeepsItsBytes(file.content)) {
    ThrowUnableToWrite(fileName_);
  }
  QByteArray content = QByteArray::fromStdString(file.content);
  bool changed = false;
  for (const auto& [key, value] : entries) {
    if (std::optional<QByteArray> edited = ini::EditIni(content, section, key, value)) {
      content = std::move(*edited);
      changed = true;
    }
  }
  if (!changed)
    return;
  if (!ini::ReplaceAtomically(fileName_, std::string_view(content.constData(), content.size())))
    ThrowUnableToWrite(fileName_);
}

void IniFile::WriteUtf16(QByteArrayView section, QByteArrayView key, QByteArrayView value) {
  // The index holds such a file as UTF-8 text: the edit is made on the file's own bytes.
  cache_.Forget();
  formerCache_.Forget();
  const ini::FileBytes file = CurrentBytes();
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
  return IniSnapshot(Current().index);
}
