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

// The hash of name's folded form (FNV-1a, then mixed so that any part of it serves as a hash):
// names that match have equal hashes.
std::uint64_t NameHash(QByteArrayView name, Encoding encoding) {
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
  return hash;
}

// Bytes of the body a chunk spans at least, and filter bits a name: about 2 % false hits, at
// most about a tenth of the bytes of a file of empty sections.
constexpr qsizetype kChunkBytes = 64 * 1024;
constexpr std::size_t kFilterBitsPerName = 10;
constexpr int kFilterProbes = 3;

// The filter bits of hash in a filter of bits bits.
template <typename Visit>
void ForEachProbe(std::uint64_t hash, std::size_t bits, Visit visit) {
  const auto low = static_cast<std::uint32_t>(hash);
  const auto high = static_cast<std::uint32_t>(hash >> 32) | 1u;
  for (int i = 0; i < kFilterProbes; ++i) {
    const std::uint32_t mixed = low + static_cast<std::uint32_t>(i) * high;
    visit(static_cast<std::size_t>((static_cast<std::uint64_t>(mixed) * bits) >> 32));
  }
}

void AddToFilter(std::vector<std::uint64_t>& filter, std::uint64_t hash) {
  ForEachProbe(hash, filter.size() * 64,
               [&filter](std::size_t bit) { filter[bit / 64] |= std::uint64_t{1} << (bit % 64); });
}

bool FilterMayHold(const std::vector<std::uint64_t>& filter, std::uint64_t hash) {
  if (filter.empty())
    return false;
  bool all = true;
  ForEachProbe(hash, filter.size() * 64,
               [&](std::size_t bit) { all = all && (filter[bit / 64] >> (bit % 64) & 1u) != 0; });
  return all;
}

std::vector<std::uint64_t> FilterOf(const std::vector<std::uint64_t>& hashes) {
  std::vector<std::uint64_t> filter((hashes.size() * kFilterBitsPerName + 63) / 64);
  for (const std::uint64_t hash : hashes)
    AddToFilter(filter, hash);
  return filter;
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
      chunks_(other.chunks_) {
  const std::lock_guard lock(other.cacheMutex_);
  reads_ = other.reads_;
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
  chunks_.clear();
  reads_.clear();
  const ini::Body body = BodyOf(QByteArrayView(content_));
  encoding_ = body.encoding;
  bodyStart_ = static_cast<qsizetype>(content_.size()) - body.text.size();
  indexed_ = body.text.size() <= kMaxIndexedBody;
  if (!indexed_)
    return;
  // Only section lines: keys are indexed by the reads that need them.
  Chunk chunk{0, 0, {}};
  std::vector<std::uint64_t> hashes;
  for (qsizetype begin = NextBracketLine(body.text, 0); begin < body.text.size();
       begin = NextBracketLine(body.text, begin)) {
    const Line line = LineAt(body.text, begin);
    begin = line.next;
    const ParsedLine parsed =
        ParseLine(body.text.sliced(line.begin, line.end - line.begin), encoding_);
    if (parsed.kind != ParsedLine::Kind::Section)
      continue;
    if (line.begin - chunk.begin >= kChunkBytes && !hashes.empty()) {
      chunk.names = static_cast<std::uint32_t>(hashes.size());
      chunk.filter = FilterOf(hashes);
      chunks_.push_back(std::move(chunk));
      chunk = Chunk{static_cast<std::uint32_t>(line.begin), 0, {}};
      hashes.clear();
    }
    hashes.push_back(NameHash(parsed.name, encoding_));
  }
  chunk.names = static_cast<std::uint32_t>(hashes.size());
  chunk.filter = FilterOf(hashes);
  chunks_.push_back(std::move(chunk));
}

std::size_t IniIndex::ChunkEnd(std::size_t c) const {
  return c + 1 < chunks_.size() ? chunks_[c + 1].begin : static_cast<std::size_t>(Body().size());
}

void IniIndex::FillFilter(std::size_t c) {
  const QByteArrayView body = Body();
  const auto end = static_cast<qsizetype>(ChunkEnd(c));
  std::vector<std::uint64_t> hashes;
  for (qsizetype begin = NextBracketLine(body, chunks_[c].begin); begin < end;
       begin = NextBracketLine(body, begin)) {
    const Line line = LineAt(body, begin);
    begin = line.next;
    const ParsedLine parsed = ParseLine(body.sliced(line.begin, line.end - line.begin), encoding_);
    if (parsed.kind == ParsedLine::Kind::Section)
      hashes.push_back(NameHash(parsed.name, encoding_));
  }
  chunks_[c].names = static_cast<std::uint32_t>(hashes.size());
  chunks_[c].filter = FilterOf(hashes);
}

qsizetype IniIndex::LookForSection(QByteArrayView name, std::uint64_t hash) const {
  const QByteArrayView body = Body();
  // In file order, so that the first section of the name is the one found.
  for (std::size_t c = 0; c < chunks_.size(); ++c) {
    if (!FilterMayHold(chunks_[c].filter, hash))
      continue;
    const auto end = static_cast<qsizetype>(ChunkEnd(c));
    for (qsizetype begin = NextBracketLine(body, chunks_[c].begin); begin < end;
         begin = NextBracketLine(body, begin)) {
      const Line line = LineAt(body, begin);
      begin = line.next;
      const ParsedLine parsed =
          ParseLine(body.sliced(line.begin, line.end - line.begin), encoding_);
      if (parsed.kind == ParsedLine::Kind::Section && NamesMatch(parsed.name, name, encoding_))
        return line.begin;
    }
  }
  return -1;
}

IniIndex::Read& IniIndex::ReadOf(QByteArrayView name) const {
  const std::uint64_t hash = NameHash(name, encoding_);
  for (Read& read : reads_) {
    if (read.hash == hash && NamesMatch(read.name, name, encoding_))
      return read;
  }
  // A reader takes a few sections: a caller that walks through many keeps no more than these.
  constexpr std::size_t kKeptReads = 32;
  if (reads_.size() >= kKeptReads)
    reads_.clear();
  reads_.push_back({hash, LookForSection(name, hash), name.toByteArray(), false, {}});
  return reads_.back();
}

qsizetype IniIndex::FindKey(Read& section, QByteArrayView name) const {
  const QByteArrayView body = Body();
  if (!section.keysIndexed) {
    // The section's lines after its own, up to the next section line.
    for (qsizetype begin = LineAt(body, section.line).next; begin < body.size();) {
      const Line line = LineAt(body, begin);
      begin = line.next;
      const ParsedLine parsed =
          ParseLine(body.sliced(line.begin, line.end - line.begin), encoding_);
      if (parsed.kind == ParsedLine::Kind::Section)
        break;
      if (parsed.kind == ParsedLine::Kind::Key) {
        section.keys.push_back({static_cast<std::uint32_t>(NameHash(parsed.name, encoding_)),
                                static_cast<std::uint32_t>(line.begin)});
      }
    }
    // By place among equal hashes, so that the first key of a name is met first.
    std::sort(section.keys.begin(), section.keys.end(), [](const Key& a, const Key& b) {
      return a.hash != b.hash ? a.hash < b.hash : a.line < b.line;
    });
    section.keys.shrink_to_fit();
    section.keysIndexed = true;
  }
  const auto hash = static_cast<std::uint32_t>(NameHash(name, encoding_));
  auto key = std::lower_bound(section.keys.begin(), section.keys.end(), hash,
                              [](const Key& k, std::uint32_t h) { return k.hash < h; });
  for (; key != section.keys.end() && key->hash == hash; ++key) {
    if (NamesMatch(ParseLineAt(body, key->line, encoding_).name, name, encoding_))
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
  {
    const std::lock_guard lock(cacheMutex_);
    Read& read = ReadOf(section);
    if (read.line >= 0) {
      const qsizetype line = FindKey(read, key);
      if (line >= 0)
        return FinishValue(ParseLineAt(Body(), line, encoding_).value, encoding_);
    }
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
  } else {
    {
      const std::lock_guard lock(cacheMutex_);
      edit.section = ReadOf(sectionText).line;
    }
    // The first section of the name starts there: no line before it can matter.
    if (edit.section >= 0)
      where = Locate(body, sectionText, keyText, edit.section);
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
  std::optional<qsizetype> added;
  std::uint64_t addedHash = 0;
  bool written = false;
  for (qsizetype begin = at; begin < end;) {
    const Line line = LineAt(Body(), begin);
    begin = line.next;
    const ParsedLine parsed =
        ParseLine(Body().sliced(line.begin, line.end - line.begin), encoding_);
    if (parsed.kind == ParsedLine::Kind::Section) {
      if (edit.section >= 0 || added || written)
        return false;
      added = line.begin;
      addedHash = NameHash(parsed.name, encoding_);
    } else if (parsed.kind == ParsedLine::Kind::Key) {
      if (written || (edit.section < 0 && !added))
        return false;
      written = true;
    }
  }
  if (!written)
    return false;

  // Chunks begin where they began, moved with what follows the splice; one that began inside
  // the bytes it replaced is made again.
  const qsizetype movedFrom = at + edit.splice.removed;
  for (Chunk& chunk : chunks_) {
    if (chunk.begin <= at)
      continue;
    if (chunk.begin < movedFrom)
      return false;
    chunk.begin = static_cast<std::uint32_t>(chunk.begin + delta);
  }
  // The sections read are looked for again by the reads that need them.
  reads_.clear();
  if (added) {
    // A name that reads as one before it adds only a false hit to the filter.
    const auto after =
        std::upper_bound(chunks_.begin(), chunks_.end(), *added,
                         [](qsizetype line, const Chunk& chunk) { return line < chunk.begin; });
    const auto c = static_cast<std::size_t>(after - chunks_.begin()) - 1;
    Chunk& chunk = chunks_[c];
    ++chunk.names;
    // A filter grown well past its size is made again, so that false hits stay rare.
    if (chunk.names * kFilterBitsPerName > 2 * 64 * chunk.filter.size())
      FillFilter(c);
    else
      AddToFilter(chunk.filter, addedHash);
  }
  return true;
}

}  // namespace ini
