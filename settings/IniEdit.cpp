#include "IniEdit.h"

#include "IniBody.h"
#include "IniLocate.h"

namespace ini {
namespace {

// The file's own line end (its first one), or CR LF for a file without any.
QByteArrayView LineEndOf(QByteArrayView text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == '\n')
      return "\n";
    if (text[i] == '\r')
      return i + 1 < text.size() && text[i + 1] == '\n' ? "\r\n" : "\r";
  }
  return "\r\n";
}

bool EndsWithLineEnd(QByteArrayView text) {
  return !text.isEmpty() && (text.back() == '\n' || text.back() == '\r');
}

}  // namespace

std::optional<QByteArray> EditIni(QByteArrayView content, QByteArrayView section,
                                  QByteArrayView key, QByteArrayView value) {
  // A UTF-16 file is edited as UTF-8 text and stays UTF-16.
  if (const Utf16 form = Utf16Of(content); form != Utf16::No) {
    const std::optional<QByteArray> edited =
        EditIni(Utf16ToUtf8(content, form), section, key, value);
    return edited ? std::optional(Utf8ToUtf16(*edited, form)) : std::nullopt;
  }
  const Body body = BodyOf(content);
  const QByteArray sectionText = FromGbk(section, body.encoding);
  const QByteArray keyText = FromGbk(key, body.encoding);
  const QByteArray valueText = FromGbk(value, body.encoding);
  const QByteArrayView eol = LineEndOf(body.text);
  const qsizetype offset = content.size() - body.text.size();  // the byte-order mark, if any
  const Location where = Locate(body, sectionText, keyText);

  QByteArray result;
  result.reserve(content.size() + sectionText.size() + keyText.size() + valueText.size() + 8);
  if (where.keyFound) {
    if (where.rawValue == valueText)
      return std::nullopt;
    result.append(content.first(offset + where.keyLine.begin));
    result.append(where.keyName).append('=').append(valueText);
    result.append(content.sliced(offset + where.keyLine.end));
  } else if (where.sectionFound) {
    const qsizetype at = offset + where.lastFilled.next;
    result.append(content.first(at));
    if (where.lastFilled.next == where.lastFilled.end)
      result.append(eol);
    result.append(keyText).append('=').append(valueText).append(eol);
    result.append(content.sliced(at));
  } else {
    result.append(content);
    if (!body.text.isEmpty() && !EndsWithLineEnd(body.text))
      result.append(eol);
    result.append('[').append(sectionText).append(']').append(eol);
    result.append(keyText).append('=').append(valueText).append(eol);
  }
  return result;
}

bool BreaksLines(QByteArrayView text) {
  for (const char c : text) {
    if (c == '\r' || c == '\n' || c == '\0')
      return true;
  }
  return false;
}

}  // namespace ini
