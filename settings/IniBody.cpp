/*
 * Tells a settings file's encoding from its leading bytes and converts names and values between
 * that encoding and GBK. Without a UTF-8 mark the body counts as GBK, so GBK text passes through
 * unchanged. UTF-16 content is first turned into UTF-8 text behind a UTF-8 mark, so BodyOf then
 * reports Utf8 and the reader and editor deal with a single Unicode form. Utf8ToUtf16 goes back,
 * and KeepsItsBytes accepts UTF-16 content only when that round trip returns the very same bytes.
 */
#include "settings/IniBody.h"

#include "settings/GbkText.h"

#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>

namespace ini {

Body BodyOf(QByteArrayView content) {
  if (content.startsWith(kUtf8Bom))
    return {Encoding::Utf8, content.sliced(kUtf8Bom.size())};
  return {Encoding::Gbk, content};
}

QByteArray FromGbk(QByteArrayView gbk, Encoding encoding) {
  if (encoding == Encoding::Gbk)
    return gbk.toByteArray();
  return ::FromGbk(gbk).toUtf8();
}

QByteArray ToGbk(QByteArrayView text, Encoding encoding) {
  if (encoding == Encoding::Gbk)
    return text.toByteArray();
  // A character GBK lacks becomes "?" here rather than failing, so text from a UTF-8 body can lose
  // characters on the way.
  return ToGbkReplacing(QString::fromUtf8(text));
}

Utf16 Utf16Of(QByteArrayView content) {
  if (content.startsWith(kUtf16LeBom))
    return Utf16::LittleEndian;
  if (content.startsWith(kUtf16BeBom))
    return Utf16::BigEndian;
  return Utf16::No;
}

QByteArray Utf16ToUtf8(QByteArrayView content, Utf16 form) {
  // The mark is taken off here; a second one belongs to the text.
  QStringDecoder decoder(
      form == Utf16::BigEndian ? QStringConverter::Utf16BE : QStringConverter::Utf16LE,
      QStringConverter::Flag::ConvertInitialBom);
  // Both marks are two bytes long, so one slice serves either form.
  const QString text = decoder.decode(content.sliced(kUtf16LeBom.size()));
  return kUtf8Bom.toByteArray() + text.toUtf8();
}

QByteArray Utf8ToUtf16(QByteArrayView text, Utf16 form) {
  if (text.startsWith(kUtf8Bom))
    text = text.sliced(kUtf8Bom.size());
  QStringEncoder encoder(
      form == Utf16::BigEndian ? QStringConverter::Utf16BE : QStringConverter::Utf16LE,
      QStringConverter::Flag::ConvertInitialBom);
  const QByteArrayView bom = form == Utf16::BigEndian ? kUtf16BeBom : kUtf16LeBom;
  return bom.toByteArray() + encoder.encode(QString::fromUtf8(text));
}

QByteArray ParsableContent(QByteArray content) {
  const Utf16 form = Utf16Of(content);
  return form == Utf16::No ? std::move(content) : Utf16ToUtf8(content, form);
}

bool KeepsItsBytes(QByteArrayView content) {
  const Utf16 form = Utf16Of(content);
  return form == Utf16::No || Utf8ToUtf16(Utf16ToUtf8(content, form), form) == content;
}

}  // namespace ini
