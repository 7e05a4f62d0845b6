#include "settings/IniText.h"

#include <cstring>

namespace ini {
namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Offset of the first character c in text found by whole characters, or -1.
qsizetype FindChar(QByteArrayView text, char c, Encoding encoding) {
  for (qsizetype i = 0; i < text.size(); i += CharLength(text, i, encoding)) {
    if (text[i] == c)
      return i;
  }
  return -1;
}

// Offset of the last character c in text found by whole characters, or -1.
qsizetype FindLastChar(QByteArrayView text, char c, Encoding encoding) {
  qsizetype found = -1;
  for (qsizetype i = 0; i < text.size(); i += CharLength(text, i, encoding)) {
    if (text[i] == c)
      found = i;
  }
  return found;
}

}  // namespace

QByteArrayView TrimBlanks(QByteArrayView text) {
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && IsBlank(text[begin]))
    ++begin;
  while (end > begin && IsBlank(text[end - 1]))
    --end;
  return text.sliced(begin, end - begin);
}

QByteArray FoldName(QByteArrayView name, Encoding encoding) {
  const QByteArrayView trimmed = TrimBlanks(name);
  QByteArray folded(trimmed.data(), trimmed.size());
  for (qsizetype i = 0; i < folded.size();) {
    const qsizetype length = CharLength(trimmed, i, encoding);
    if (length == 1)
      folded[i] = LowerAscii(folded[i]);
    i += length;
  }
  return folded;
}

bool NamesMatch(QByteArrayView a, QByteArrayView b, Encoding encoding) {
  a = TrimBlanks(a);
  b = TrimBlanks(b);
  if (a.size() != b.size())
    return false;
  // Equal bytes segment alike, so stepping by a's characters is enough; a byte that cannot be a
  // second byte is never a letter, so a lone lead byte compares exactly either way.
  for (qsizetype i = 0; i < a.size();) {
    const qsizetype length = CharLength(a, i, encoding);
    if (length == 2) {
      if (a[i] != b[i] || a[i + 1] != b[i + 1])
        return false;
    } else if (LowerAscii(a[i]) != LowerAscii(b[i])) {
      return false;
    }
    i += length;
  }
  return true;
}

QByteArrayView StripQuotes(QByteArrayView value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    return value.sliced(1, value.size() - 2);
  }
  return value;
}

QByteArray CutToLimit(QByteArray gbk) {
  if (gbk.size() <= kMaxValueBytes)
    return gbk;
  qsizetype end = 0;
  while (end < gbk.size()) {
    const qsizetype length = CharLength(gbk, end, Encoding::Gbk);
    if (end + length > kMaxValueBytes)
      break;
    end += length;
  }
  gbk.truncate(end);
  return gbk;
}

Line LineAt(QByteArrayView text, qsizetype begin) {
  const char* const start = text.data() + begin;
  const auto rest = static_cast<std::size_t>(text.size() - begin);
  // memchr keeps the scan of long files fast; a CR before the LF ends the line there.
  const auto* lf = static_cast<const char*>(std::memchr(start, '\n', rest));
  const std::size_t beforeLf = lf != nullptr ? static_cast<std::size_t>(lf - start) : rest;
  const auto* cr = static_cast<const char*>(std::memchr(start, '\r', beforeLf));
  Line line{begin, begin + static_cast<qsizetype>(cr != nullptr ? cr - start : beforeLf), 0};
  line.next = line.end;
  if (line.next < text.size()) {
    const bool isCr = text[line.next++] == '\r';
    if (isCr && line.next < text.size() && text[line.next] == '\n')
      ++line.next;
  }
  return line;
}

qsizetype NextBracketLine(QByteArrayView text, qsizetype from) {
  for (qsizetype at = from; at < text.size();) {
    const auto* hit = static_cast<const char*>(
        std::memchr(text.data() + at, '[', static_cast<std::size_t>(text.size() - at)));
    if (hit == nullptr)
      break;
    const qsizetype bracket = hit - text.data();
    qsizetype start = bracket;
    while (start > from && IsBlank(text[start - 1]))
      --start;
    // Only blanks before it on its line: a second byte of a GBK character has its lead before it.
    if (start == from || text[start - 1] == '\r' || text[start - 1] == '\n')
      return start;
    at = bracket + 1;
  }
  return text.size();
}

bool MayBeSection(QByteArrayView text) {
  const QByteArrayView trimmed = TrimBlanks(text);
  return !trimmed.isEmpty() && trimmed.front() == '[';
}

ParsedLine ParseLine(QByteArrayView text, Encoding encoding) {
  if (MayBeSection(text)) {
    const QByteArrayView rest = TrimBlanks(text).sliced(1);
    const qsizetype close = FindLastChar(rest, ']', encoding);
    if (close >= 0)
      return {ParsedLine::Kind::Section, TrimBlanks(rest.first(close)), {}};
  }
  const qsizetype equals = FindChar(text, '=', encoding);
  if (equals < 0)
    return {};
  return {ParsedLine::Kind::Key, TrimBlanks(text.first(equals)),
          TrimBlanks(text.sliced(equals + 1))};
}

}  // namespace ini
