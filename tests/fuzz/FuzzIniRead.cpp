// The in-memory reader on any file bytes and names: no crash, no read outside the input, at most
// 2047 bytes back, and the snapshot index answering as the one-read path; a write through the
// index makes the bytes EditIni makes, and the index kept through it answers as a fresh one.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include <QByteArray>

#include "settings/IniBody.h"
#include "settings/IniEdit.h"
#include "settings/IniIndex.h"
#include "settings/private/IniRead.h"

namespace {

void Check(bool condition) {
  if (!condition)
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Input: section NUL key NUL file bytes; missing parts are empty.
  const QByteArrayView input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const qsizetype endOfSection = input.indexOf('\0');
  const QByteArrayView section = endOfSection < 0 ? input : input.first(endOfSection);
  QByteArrayView rest = endOfSection < 0 ? QByteArrayView() : input.sliced(endOfSection + 1);
  const qsizetype endOfKey = rest.indexOf('\0');
  const QByteArrayView key = endOfKey < 0 ? rest : rest.first(endOfKey);
  rest = endOfKey < 0 ? QByteArrayView() : rest.sliced(endOfKey + 1);

  // The file bytes in a buffer of their own size, so ASan sees a read past their end.
  const auto file = std::make_unique<char[]>(static_cast<std::size_t>(rest.size()));
  std::copy(rest.begin(), rest.end(), file.get());
  const QByteArray value = ini::ReadIniString(file.get(), rest.size(), section, key, "\x01");
  Check(value.size() <= ini::kMaxValueBytes);

  ini::IniIndex index(std::string(file.get(), static_cast<std::size_t>(rest.size())));
  Check(index.ReadString(section, key, "\x01") == value);

  // The section's name as the value: writes of all kinds of bytes.
  if (ini::BreaksLines(section) || ini::BreaksLines(key) || ini::Utf16Of(rest) != ini::Utf16::No)
    return 0;
  const std::optional<QByteArray> edited = ini::EditIni(rest, section, key, section);
  const std::optional<ini::IniIndex::Edit> edit = index.PlanEdit(section, key, section);
  Check(edit.has_value() == edited.has_value());
  if (!edit)
    return 0;
  std::string after(index.Content());
  after.replace(static_cast<std::size_t>(edit->splice.at),
                static_cast<std::size_t>(edit->splice.removed),
                edit->splice.inserted.toStdString());
  Check(QByteArrayView(after) == *edited);
  index.Adopt(after, *edit);
  const ini::IniIndex fresh(after);
  Check(index.ReadString(section, key, "\x01") == fresh.ReadString(section, key, "\x01"));
  Check(index.ReadString(key, section, "\x01") == fresh.ReadString(key, section, "\x01"));
  return 0;
}
