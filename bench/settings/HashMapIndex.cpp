/*
 * Reads the file's bytes once, line by line, to build a hash map of folded key names per section.
 * Each later read is then two hash lookups. The stored values are views into content_, so they
 * stay valid only while this object keeps those bytes.
 */
#include "bench/settings/HashMapIndex.h"

#include "settings/private/IniRead.h"

using namespace ini;

HashMapIndex::HashMapIndex(QByteArray content) : content_(ParsableContent(std::move(content))) {
  const Body body = BodyOf(content_);
  encoding_ = body.encoding;
  Keys* current = nullptr;  // null outside a section, and in a later section of a known name
  for (qsizetype begin = 0; begin < body.text.size();) {
    const Line line = LineAt(body.text, begin);
    begin = line.next;
    const ParsedLine parsed =
        ParseLine(body.text.sliced(line.begin, line.end - line.begin), encoding_);
    if (parsed.kind == ParsedLine::Kind::Section) {
      const QByteArray name = FoldName(parsed.name, encoding_);
      current = nullptr;
      // A repeated section name opens nothing new; its keys are dropped, so the first section of a
      // name wins.
      if (sectionAt_.contains(name))
        continue;
      sectionAt_.insert(name, static_cast<qsizetype>(sections_.size()));
      current = &sections_.emplace_back();
    } else if (parsed.kind == ParsedLine::Kind::Key && current != nullptr) {
      const QByteArray name = FoldName(parsed.name, encoding_);
      // Within a section, the first key of a name wins and later duplicates are skipped.
      if (!current->contains(name))
        current->insert(name, parsed.value);
    }
  }
}

QByteArray HashMapIndex::ReadString(QByteArrayView section, QByteArrayView key,
                                    QByteArrayView def) const {
  // Names are decoded from GBK and folded as the constructor folded them, so equal names meet.
  const auto foundSection = sectionAt_.constFind(FoldName(FromGbk(section, encoding_), encoding_));
  if (foundSection != sectionAt_.constEnd()) {
    const Keys& keys = sections_[static_cast<std::size_t>(*foundSection)];
    const auto foundKey = keys.constFind(FoldName(FromGbk(key, encoding_), encoding_));
    if (foundKey != keys.constEnd())
      return FinishValue(*foundKey, encoding_);
  }
  // A missing section or key yields def, passed through CutToLimit.
  return CutToLimit(def.toByteArray());
}
