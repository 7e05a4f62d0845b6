#include "settings/IniLocate.h"

namespace ini {

Location Locate(const Body& body, QByteArrayView section, QByteArrayView key, qsizetype from) {
  Location where;
  bool inSection = false;
  for (qsizetype begin = from; begin < body.text.size();) {
    // Outside the section only section lines count: skip to the next candidate.
    if (!inSection)
      begin = NextBracketLine(body.text, begin);
    if (begin >= body.text.size())
      break;
    const Line line = LineAt(body.text, begin);
    begin = line.next;
    const QByteArrayView text = body.text.sliced(line.begin, line.end - line.begin);
    const ParsedLine parsed = ParseLine(text, body.encoding);
    if (parsed.kind == ParsedLine::Kind::Section) {
      // Only the first section of a name counts; the next section line ends it.
      if (where.sectionFound)
        break;
      inSection = NamesMatch(parsed.name, section, body.encoding);
      if (!inSection)
        continue;
      where.sectionFound = true;
      where.lastFilled = line;
      continue;
    }
    if (!inSection)
      continue;
    if (!TrimBlanks(text).isEmpty())
      where.lastFilled = line;
    if (parsed.kind == ParsedLine::Kind::Key && NamesMatch(parsed.name, key, body.encoding)) {
      where.keyFound = true;
      where.keyLine = line;
      where.keyName = parsed.name;
      where.rawValue = parsed.value;
      break;
    }
  }
  return where;
}

}  // namespace ini
