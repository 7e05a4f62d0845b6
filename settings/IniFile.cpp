#include "settings/IniFile.h"

#include "settings/FileUpdate.h"
#include "settings/IniBody.h"
#include "settings/IniEdit.h"
#include "settings/IniFileBytes.h"
#include "settings/IniFileError.h"
#include "settings/IniSnapshot.h"
#include "settings/PathText.h"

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

ini::FileBytes IniFile::CurrentBytes(std::optional<ini::FileStamp>& ownStamp) const {
  ini::FileBytes file = ini::ReadFileBytes(fileName_);
  ownStamp = file.stamp;
  if (file.state == ini::FileBytes::State::Missing && !formerFile_.empty())
    file = ini::ReadFileBytes(formerFile_);
  return file;
}

void IniFile::Finish(ini::UpdateResult result) const {
  if (result == ini::UpdateResult::Refused)
    ThrowUnableToWrite(fileName_);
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
  bool fromFormer = false;
  bool utf16 = false;
  std::optional<ini::IniIndex::Edit> edit;
  std::string edited;
  const auto plan = [&]() -> std::optional<ini::PlannedContent> {
    // Until the file exists, the former file's content is the base: the first write moves it
    // whole.
    const ini::IniCache::Reading own = cache_.Current(fileName_);
    fromFormer = StandsIn(own);
    const ini::IniCache::Reading file = fromFormer ? formerCache_.Current(formerFile_) : own;
    // Something there that cannot be read, or is no file, must not be replaced by a file of one
    // key.
    if (file.state == ini::FileBytes::State::Unreadable ||
        file.state == ini::FileBytes::State::NotAFile) {
      ThrowUnableToWrite(fileName_);
    }
    utf16 = file.index->FromUtf16();
    if (utf16)
      return std::nullopt;
    edit = file.index->PlanEdit(section, key, value);
    if (!edit)
      return std::nullopt;
    const std::string_view content = file.index->Content();
    const auto at = static_cast<std::size_t>(edit->splice.at);
    edited.clear();
    edited.reserve(content.size() - static_cast<std::size_t>(edit->splice.removed) +
                   static_cast<std::size_t>(edit->splice.inserted.size()));
    edited.append(content.substr(0, at));
    edited.append(edit->splice.inserted.constData(),
                  static_cast<std::size_t>(edit->splice.inserted.size()));
    edited.append(content.substr(at + static_cast<std::size_t>(edit->splice.removed)));
    return ini::PlannedContent{edited, own.stamp};
  };
  const ini::UpdateResult result = ini::UpdateFile(fileName_, !formerFile_.empty(), plan);
  if (utf16) {
    // The index holds such a file as UTF-8 text: the edit is made on the file's own bytes.
    WriteOnBytes(
        [&](const QByteArray& content) { return ini::EditIni(content, section, key, value); });
    return;
  }
  Finish(result);
  if (result != ini::UpdateResult::Replaced)
    return;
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
  WriteOnBytes([&](const QByteArray& original) -> std::optional<QByteArray> {
    QByteArray content = original;
    bool changed = false;
    for (const auto& [key, value] : entries) {
      if (std::optional<QByteArray> edited = ini::EditIni(content, section, key, value)) {
        content = std::move(*edited);
        changed = true;
      }
    }
    return changed ? std::optional(std::move(content)) : std::nullopt;
  });
}

void IniFile::WriteEntries(const std::vector<Entry>& entries) {
  for (const Entry& entry : entries) {
    if (ini::BreaksLines(entry.section) || ini::BreaksLines(entry.key) ||
        ini::BreaksLines(entry.value)) {
      throw IniFileError("Cannot store a name or value holding a line break or a zero byte in " +
                         PathToMessageBytes(fileName_));
    }
  }
  // As WriteStrings: one copy of the bytes, so the file never holds some of the entries only.
  WriteOnBytes([&](const QByteArray& original) -> std::optional<QByteArray> {
    QByteArray content = original;
    bool changed = false;
    for (const Entry& entry : entries) {
      if (std::optional<QByteArray> edited =
              ini::EditIni(content, entry.section, entry.key, entry.value)) {
        content = std::move(*edited);
        changed = true;
      }
    }
    return changed ? std::optional(std::move(content)) : std::nullopt;
  });
}

void IniFile::WriteOnBytes(
    const std::function<std::optional<QByteArray>(const QByteArray&)>& edit) {
  cache_.Forget();
  formerCache_.Forget();
  Finish(
      ini::UpdateFile(fileName_, !formerFile_.empty(), [&]() -> std::optional<ini::PlannedContent> {
        std::optional<ini::FileStamp> ownStamp;
        const ini::FileBytes file = CurrentBytes(ownStamp);
        // A file that would not come back whole (UTF-16 with a broken unit) is not rewritten.
        if (file.state == ini::FileBytes::State::Unreadable ||
            file.state == ini::FileBytes::State::NotAFile || !ini::KeepsItsBytes(file.content)) {
          ThrowUnableToWrite(fileName_);
        }
        const std::optional<QByteArray> edited = edit(QByteArray::fromStdString(file.content));
        if (!edited)
          return std::nullopt;
        return ini::PlannedContent{edited->toStdString(), ownStamp};
      }));
}

IniSnapshot IniFile::Snapshot() const {
  return IniSnapshot(Current().index);
}
