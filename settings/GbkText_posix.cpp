/*
 * Converts between QString and GBK with Qt's codecs; GbkDecoder reuses one decoder for many names,
 * and the length counts bytes of the replacing encoding.
 */
#include "settings/GbkText.h"

#include <QStringDecoder>
#include <QStringEncoder>

QString FromGbk(QByteArrayView bytes) {
  QStringDecoder decoder("GBK");
  return decoder.decode(bytes);
}

QString GbkDecoder::Decode(QByteArrayView bytes) {
  if (!decoder_)
    decoder_.emplace("GBK");
  // Each text on its own, as a fresh converter would read it.
  decoder_->resetState();
  return decoder_->decode(bytes);
}

std::optional<QByteArray> ToGbk(const QString& text) {
  QStringEncoder encoder("GBK");
  QByteArray bytes = encoder.encode(text);
  // Any character GBK lacks sets the error, so the whole text is refused.
  if (encoder.hasError())
    return std::nullopt;
  return bytes;
}

QByteArray ToGbkReplacing(const QString& text) {
  QStringEncoder encoder("GBK");
  return encoder.encode(text);
}

qsizetype GbkLength(const QString& text) {
  // For example "a中" takes 1 + 2 = 3 bytes.
  return ToGbkReplacing(text).size();
}
