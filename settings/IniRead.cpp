/*
 * Reads one value from a file's bytes in a single scan: UTF-16 content is turned into UTF-8 and
 * read again, GBK names are converted for a UTF-8 body, Locate finds the first key of the first
 * matching section, and FinishValue shapes what it found.
 */
#include "settings/private/IniRead.h"

#include "settings/IniLocate.h"

namespace ini {

QByteArray FinishValue(QByteArrayView raw, Encoding encoding) {
  QByteArrayView value = StripQuotes(raw);
  // The value reaches the caller as a C string: a zero byte inside it ends it.
  const qsizetype nul = value.indexOf('\0');
  if (nul >= 0)
    value = value.first(nul);
  return CutToLimit(ToGbk(value, encoding));
}

QByteArray ReadIniString(const char* data, qsizetype size, QByteArrayView section,
                         QByteArrayView key, QByteArrayView def) {
  const QByteArrayView content(data, size);
  if (const Utf16 form = Utf16Of(content); form != Utf16::No) {
    const QByteArray text = Utf16ToUtf8(content, form);
    return ReadIniString(text.constData(), text.size(), section, key, def);
  }
  const Body body = BodyOf(content);
  Location where;
  if (body.encoding == Encoding::Gbk) {
    where = Locate(body, section, key);
  } else {
    where = Locate(body, FromGbk(section, body.encoding), FromGbk(key, body.encoding));
  }
  // A missing section or key yields def, held to the same length limit as a found value.
  if (!where.keyFound)
    return CutToLimit(def.toByteArray());
  return FinishValue(where.rawValue, body.encoding);
}

}  // namespace ini
