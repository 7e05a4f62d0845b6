#include "settings/IniIndex.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "settings/private/IniRead.h"

namespace ini {
namespace {

// Offsets and counts are kept in 32 bits; a larger body is read by scanning.
constexpr qsizetype kMaxIndexedBody = std::numeric_limits<std::uint32_t>::max() - 1;

char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The hash of name's folded form (FNV-1a, then mixed so that the low bits serve as slots): names
// that match have equal hashes.
std::uint32_t NameHash(QByteArrayView name, Encoding encoding) {
  const QByteArrayView trimmed = TrimBlanks(name);
  std::uint64_t hash = 0xcbf29ce484222325u;
  const auto add = [&hash](char c) {
    hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3u;
  };
  for (qsizetype i = 0; i < trimmed.size();) {
    const qsizetype length = CharLength(trimmed, i, encoding);
    add(length == 1 ? LowerAscii(trimmed[i]) : trimmed[i]);
    if (length == 2)
      add(trimmed[i + 1]);
    i += length;
  }
  hash ^= hash >> 33;
  hash *= 0xff51afd7ed558ccdu;
  hash ^= hash >> 33;
  return static_cast<std::uint32_t>(hash);
}

// The number of bytes c in text: a bound on the lines that can hold it.
std::size_t CountOf(QByteArrayView text, char c) {
  std::size_t count = 0;
  const char* at = text.data();
  const char* const end = at + text.size();
  while ((at = static_cast<const char*>(std::memchr(at, c, static_cast<std::size_t>(end - at)))) !=
         nullptr) {
    ++count;
    ++at;
  }
  return count;
}

ParsedLine ParseLineAt(QByteArrayView body, qsizetype begin, Encoding encoding) {
  const Line line = LineAt(body, begin);
  return ParseLine(body.sliced(line.begin, line.end - line.begin), encoding);
}

}  // namespace

IniIndex::IniIndex(const IniIndex& other)
    : content_(other.content_),
      encoding_(other.encoding_),
      fromUtf16_(other.fromUtf16_),
      indexed_(other.indexed_),
      bodyStart_(other.bodyStart_),
      sections_(other.sections_),
      slots_(other.slots_) {
  const std::lock_guard lock(other.keysMutex_);
  keyTables_ = other.keyTables_;
}

IniIndex::IniIndex(std::string content) : content_(std::move(content)) {
  if (const Utf16 form = Utf16Of(QByteArrayView(content_)); form != Utf16::No) {
    content_ = Utf16ToUtf8(QByteArrayView(content_), form).toStdString();
    fromUtf16_ = true;
  }
  Build();
}

QByteArrayView IniIndex::Body() const noexcept {
  return QByteArrayView(content_).sliced(bodyStart_);
}

void IniIndex::Build() {
  sections_.clear();
  slots_.clear();
  keyTables_.clear();
  const ini::Body body = BodyOf(QByteArrayView(content_));
  encoding_ = body.encoding;
  bodyStart_ = static_cast<qsizetype>(content_.size()) - body.text.size();
  indexed_ = body.text.size() <= kMaxIndexedBody;
  if (!indexed_)
    return;
  // Tables made to size at once: growing them would hold old and new copies at the same moment.
  const std::size_t sectionBound = CountOf(body.text, '[');
  sections_.reserve(sectionBound);
  std::size_t slotCount = 16;
  while (4 * sectionBound > 3 * slotCount)
    slotCount *= 2;
  slots_.assign(slotCount, 0);
  // Only section lines: keys are indexed by the reads that need them.
  for (qsizetype begin = NextBracketLine(body.text, 0); begin < body.text.size();
       begin = NextBracketLine(body.text, begin)) {
    const Line line = LineAt(body.text, begin);
    begin = line.next;
    const ParsedLine parsed =
        ParseLine(body.text.sliced(line.begin, line.end - line.begin), encoding_);
    if (parsed.kind != ParsedLine::Kind::Section)
      continue;
    const std::uint32_t hash = NameHash(parsed.name, encoding_);
    if (FindSection(parsed.name, hash) < 0)
      AddSection(static_cast<std::uint32_t>(line.begin), hash);
  }
  // A bound far above the count (brackets inside values) is given back.
  if (sections_.capacity() > 2 * sections_.size() + 64)
    sections_.shrink_to_fit();
}

void IniIndex::AddSection(std::uint32_t line, std::uint32_t hash) {
  // At most three slots in four taken, so that a probe ends soon.
  if (4 * (sections_.size() + 1) > 3 * slots_.size())
    GrowSlots();
  sections_.push_back({line, hash});
  const std::size_t mask = slots_.size() - 1;
  std::size_t slot = hash & mask;
  while (slots_[slot] != 0)
    slot = (slot + 1) & mask;
  slots_[slot] = static_cast<std::uint32_t>(sections_.size());
}

void IniIndex::GrowSlots() {
  slots_.assign(std::max<std::size_t>(16, 2 * slots_.size()), 0);
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t s = 0; s < sections_.size(); ++s) {
    std::size_t slot = sections_[s].hash & mask;
    while (slots_[slot] != 0)
      slot = (slot + 1) & mask;
    slots_[slot] = static_cast<std::uint32_t>(s + 1);
  }
}

const std::vector<IniIndex::Key>& IniIndex::KeysOf(qsizetype s) const {
  for (const KeyTable& table : keyTables_) {
    if (table.section == s)
      return table.keys;
  }
  // A reader takes a few sections: a caller that walks through many keeps no more than these.
  constexpr std::size_t kKeptTables = 32;
  if (keyTables_.size() >= kKeptTables)
    keyTables_.clear();
  std::vector<Key> keys;
  const QByteArrayView body = Body();
  // The section's lines after its own, up to the next section line.
  for (qsizetype begin = LineAt(body, sections_[static_cast<std::size_t>(s)].line).next;
       begin < body.size();) {
    const Line line = LineAt(body, begin);
    begin = line.next;
    const ParsedLine parsed = ParseLine(body.sliced(line.begin, line.end - line.begin), encoding_);
    if (parsed.kind == ParsedLine::Kind::Section)
      break;
    if (parsed.kind == ParsedLine::Kind::Key)
      keys.push_back({NameHash(parsed.name, encoding_), static_cast<std::uint32_t>(line.begin)});
  }
  // By place among equal hashes, so that the first key of a name is met first.
  std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
    return a.hash != b.hash ? a.hash < b.hash : a.line < b.line;
  });
  keys.shrink_to_fit();
  keyTables_.push_back({s, std::move(keys)});
  return keyTables_.back().keys;
}

qsizetype IniIndex::FindSection(QByteArrayView name) const {
  return FindSection(name, NameHash(name, encoding_));
}

qsizetype IniIndex::FindSection(QByteArrayView name, std::uint32_t hash) const {
  if (slots_.empty())
    return -1;
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t slot = hash & mask; slots_[slot] != 0; slot = (slot + 1) & mask) {
    const Section& section = sections_[slots_[slot] - 1];
    if (section.hash == hash &&
        NamesMatch(ParseLineAt(Body(), section.line, encoding_).name, name, encoding_)) {
      return static_cast<qsizetype>(slots_[slot]) - 1;
    }
  }
  return -1;
}

qsizetype IniIndex::FindKey(qsizetype s, QByteArrayView name) const {
  const std::uint32_t hash = NameHash(name, encoding_);
  const std::lock_guard lock(keysMutex_);
  const std::vector<Key>& keys = KeysOf(s);
  const auto end = keys.end();
  auto key = std::lower_bound(keys.begin(), end, hash,
                              [](const Key& k, std::uint32_t h) { return k.hash < h; });
  for (; key != end && key->hash == hash; ++key) {
    if (NamesMatch(ParseLineAt(Body(), key->line, encoding_).name, name, encoding_))
      return key->line;
  }
  return -1;
}

QByteArray IniIndex::ReadString(QByteArrayView section, QByteArrayView key,
                                QByteArrayView def) const {
  if (!indexed_) {
    return ReadIniString(content_.data(), static_cast<qsizetype>(content_.size()), section, key,
                         def);
  }
  // Names come in GBK; a UTF-8 file's names are compared in UTF-8.
  QByteArray sectionText;
  QByteArray keyText;
  if (encoding_ != Encoding::Gbk) {
    sectionText = FromGbk(section, encoding_);
    keyText = FromGbk(key, encoding_);
    section = sectionText;
    key = keyText;
  }
  const qsizetype s = FindSection(section);
  if (s >= 0) {
    const qsizetype line = FindKey(s, key);
    if (line >= 0)
      return FinishValue(ParseLineAt(Body(), line, encoding_).value, encoding_);
  }
  return CutToLimit(def.toByteArray());
}

std::optional<IniIndex::Edit> IniIndex::PlanEdit(QByteArrayView section, QByteArrayView key,
                                                 QByteArrayView value) const {
  const QByteArray sectionText = FromGbk(section, encoding_);
  const QByteArray keyText = FromGbk(key, encoding_);
  const ini::Body body{encoding_, Body()};
  Edit edit;
  Location where;
  if (!indexed_) {
    where = Locate(body, sectionText, keyText);
  } else if (edit.section = FindSection(sectionText); edit.section >= 0) {
    // The first section of the name starts there: no line before it can matter.
    where =
        Locate(body, sectionText, keyText, sections_[static_cast<std::size_t>(edit.section)].line);
  }
  std::optional<Splice> splice =
      SpliceFor(QByteArrayView(content_), where, sectionText, keyText, FromGbk(value, encoding_));
  if (!splice)
    return std::nullopt;
  edit.splice = std::move(*splice);
  return edit;
}

void IniIndex::Adopt(std::string edited, const Edit& edit) {
  content_ = std::move(edited);
  if (!indexed_ || Body().size() > kMaxIndexedBody || !FollowEdit(edit))
    Build();
}

bool IniIndex::FollowEdit(const Edit& edit) {
  const qsizetype at = edit.splice.at - bodyStart_;
  const qsizetype end = at + edit.splice.inserted.size();
  const qsizetype delta = edit.splice.inserted.size() - edit.splice.removed;

  // The lines the edit wrote, as a fresh parse reads them: a blank line, a section line when the
  // edit adds the section, then the key line.
  std::optional<Section> added;
  bool written = false;
  for (qsizetype begin = at; begin < end;) {
    const Line line = LineAt(Body(), begin);
    begin = line.next;
    const ParsedLine parsed =
        ParseLine(Body().sliced(line.begin, line.end - line.begin), encoding_);
    if (parsed.kind == ParsedLine::Kind::Section) {
      if (edit.section >= 0 || added || written)
        return false;
      added = Section{static_cast<std::uint32_t>(line.begin), NameHash(parsed.name, encoding_)};
    } else if (parsed.kind == ParsedLine::Kind::Key) {
      if (written || (edit.section < 0 && !added))
        return false;
      written = true;
    }
  }
  if (!written)
    return false;

  const qsizetype movedFrom = at + edit.splice.removed;
  for (Section& section : sections_) {
    if (section.line >= movedFrom)
      section.line = static_cast<std::uint32_t>(section.line + delta);
  }
  // Key tables are made again by the reads that need them.
  keyTables_.clear();
  if (added) {
    // A name that reads as one already there starts no section of its own.
    if (FindSection(ParseLineAt(Body(), added->line, encoding_).name) >= 0)
      return false;
    AddSection(added->line, added->hash);
  }
  return true;
}

}  // namespace ini
