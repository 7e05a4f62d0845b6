#include "settings/GbkText.h"

#include <windows.h>

#include <string>

namespace {

// GBK as Windows has it: the code page of simplified Chinese.
constexpr UINT kGbkCodePage = 936;

QString Decode(QByteArrayView bytes) {
  if (bytes.isEmpty())
    return {};
  // Bytes that are no GBK become replacement characters.
  const int length =
      MultiByteToWideChar(kGbkCodePage, 0, bytes.data(), int(bytes.size()), nullptr, 0);
  std::wstring wide(std::size_t(length), L'\0');
  MultiByteToWideChar(kGbkCodePage, 0, bytes.data(), int(bytes.size()), wide.data(), length);
  return QString::fromStdWString(wide);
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
