/*
 * Builds a settings file's bytes with one value stored, as a single splice. SpliceFor chooses it
 * from the location Locate gives: rewrite the key's line, insert after the section's last filled
 * line, or append a new section at the end. EditIni converts the GBK names and value to the body's
 * encoding, then applies the splice and copies every other byte unchanged. UTF-16 content is
 * edited through its UTF-8 form and turned back into UTF-16.
 */
#include "settings/IniEdit.h"

#include "settings/IniBody.h"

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

std::optional<Splice> SpliceFor(QByteArrayView content, const Location& where,
                                QByteArrayView sectionText, QByteArrayView keyText,
                                QByteArrayView valueText) {
  const Body body = BodyOf(content);
  const QByteArrayView eol = LineEndOf(body.text);
  const qsizetype offset = content.size() - body.text.size();  // the byte-order mark, if any
  Splice splice;
  if (where.keyFound) {
    // An equal raw value means there is nothing to write: nothing is returned and the caller
    // leaves the file alone.
    if (where.rawValue == valueText)
      return std::nullopt;
    // Positions in where count from the body, so the mark's length is added: with a three-byte
    // UTF-8 mark, a key line at body offset 10 is spliced at content offset 13.
    splice.at = offset + where.keyLine.begin;
    splice.removed = where.keyLine.end - where.keyLine.begin;
    splice.inserted.append(where.keyName).append('=').append(valueText);
  } else if (where.sectionFound) {
    splice.at = offset + where.lastFilled.next;
    if (where.lastFilled.next == where.lastFilled.end)
      splice.inserted.append(eol);
    splice.inserted.append(keyText).append('=').append(valueText).append(eol);
  } else {
    // A new section goes at the very end; a line end comes first only when the body has text that
    // does not already end in one.
    splice.at = content.size();
    if (!body.text.isEmpty() && !EndsWithLineEnd(body.text))
      splice.inserted.append(eol);
    splice.inserted.append('[').append(sectionText).append(']').append(eol);
    splice.inserted.append(keyText).append('=').append(valueText).append(eol);
  }
  return splice;
}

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
  const std::optional<Splice> splice =
      SpliceFor(content, Locate(body, sectionText, keyText), sectionText, keyText,
                FromGbk(value, body.encoding));
  if (!splice)
    return std::nullopt;
  QByteArray result;
  result.reserve(content.size() - splice->removed + splice->inserted.size());
  result.append(content.first(splice->at));
  result.append(splice->inserted);
  result.append(content.sliced(splice->at + splice->removed));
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
