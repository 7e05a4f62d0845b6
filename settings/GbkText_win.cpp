#include "settings/GbkText.h"

#include <windows.h>

#include <optional>
#include <string>

namespace {

// GBK as Windows has it: the code page of simplified Chinese.
constexpr UINT kGbkCodePage = 936;

// Returns the UTF-16 of bytes when every byte belongs to a GBK character, else nothing.
std::optional<std::wstring> DecodeStrictly(const char* bytes, int size) {
  const int length =
      MultiByteToWideChar(kGbkCodePage, MB_ERR_INVALID_CHARS, bytes, size, nullptr, 0);
  if (length <= 0)
    return std::nullopt;
  std::wstring wide(std::size_t(length), L'\0');
  MultiByteToWideChar(kGbkCodePage, MB_ERR_INVALID_CHARS, bytes, size, wide.data(), length);
  return wide;
}

QString Decode(QByteArrayView bytes) {
  if (bytes.isEmpty())
    return {};
  if (const auto wide = DecodeStrictly(bytes.data(), int(bytes.size())))
    return QString::fromStdWString(*wide);
  // Some bytes are no GBK: character by character, each such byte a replacement character.
  // Left to itself the system would make them "?", which reads like a stored question mark.
  QString text;
  for (qsizetype at = 0; at < bytes.size();) {
    const auto pair = at + 1 < bytes.size() ? DecodeStrictly(bytes.data() + at, 2) : std::nullopt;
    if (static_cast<unsigned char>(bytes[at]) >= 0x80 && pair && pair->size() == 1) {
      text += QString::fromStdWString(*pair);
      at += 2;
    } else if (const auto one = DecodeStrictly(bytes.data() + at, 1)) {
      text += QString::fromStdWString(*one);
      at += 1;
    } else {
      text += QChar::ReplacementCharacter;
      at += 1;
    }
  }
  return text;
}

// Returns text in GBK, a character GBK cannot write as one "?"; unwritable tells whether there was
// one.
QByteArray Encode(const QString& text, bool& unwritable) {
  unwritable = false;
  if (text.isEmpty())
    return {};
  const std::wstring wide = text.toStdWString();
  BOOL usedDefault = FALSE;
  // No best fit: a character GBK lacks is not quietly stored as a look-alike.
  const int length = WideCharToMultiByte(kGbkCodePage, WC_NO_BEST_FIT_CHARS, wide.data(),
                                         int(wide.size()), nullptr, 0, "?", &usedDefault);
  QByteArray bytes(length, '\0');
  WideCharToMultiByte(kGbkCodePage, WC_NO_BEST_FIT_CHARS, wide.data(), int(wide.size()),
                      bytes.data(), length, "?", &usedDefault);
  unwritable = usedDefault != FALSE;
  return bytes;
}

}  // namespace

QString FromGbk(QByteArrayView bytes) {
  return Decode(bytes);
}

QString GbkDecoder::Decode(QByteArrayView bytes) {
  // The system's converter costs nothing to open.
  return ::Decode(bytes);
}

std::optional<QByteArray> ToGbk(const QString& text) {
  bool unwritable = false;
  QByteArray bytes = Encode(text, unwritable);
  if (unwritable)
    return std::nullopt;
  return bytes;
}

QByteArray ToGbkReplacing(const QString& text) {
  bool unwritable = false;
  return Encode(text, unwritable);
}

qsizetype GbkLength(const QString& text) {
  bool unwritable = false;
  return Encode(text, unwritable).size();
}
