// The in-memory reader on any file bytes and names: no crash, no read outside the input, at most
// 2047 bytes back, and the snapshot index answering as the one-read path.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include <QByteArray>

#include "IniIndex.h"
#include "IniRead.h"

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

  const ini::IniIndex index(std::string(file.get(), static_cast<std::size_t>(rest.size())));
  Check(index.ReadString(section, key, "\x01") == value);
  return 0;
}
