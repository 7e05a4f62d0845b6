#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/IniBody.h"
#include "settings/IniEdit.h"

namespace ini {

// A file's content with a compact index of its section names, made in one pass over its section
// lines, for many cheap reads, and kept in step with the edits made through it. The sections read
// are remembered with their keys, indexed when the section is first read. Follows the read rules
// of ReadIniString: the first section of a name, the first key in it. Costs about 10 bits a
// section, and 8 bytes a key of the sections read, beside the content.
class IniIndex {
 public:
  // Indexes content (the file's bytes; UTF-16 content is kept as UTF-8 text); keeps them. Never
  // throws but for lack of memory.
  explicit IniIndex(std::string content);
  // Copies other's content and tables. Never throws but for lack of memory.
  IniIndex(const IniIndex& other);
  IniIndex& operator=(const IniIndex&) = delete;

  // Returns what ReadIniString returns on this content for section/key/def (GBK texts).
  QByteArray ReadString(QByteArrayView section, QByteArrayView key, QByteArrayView def) const;

  // Returns the bytes the index reads from: the file's bytes, or for a UTF-16 file its UTF-8 text.
  std::string_view Content() const noexcept { return content_; }

  // Returns true when the file was UTF-16: Content() is then not the file's own bytes.
  bool FromUtf16() const noexcept { return fromUtf16_; }

  // An edit of Content(): the splice, and where the line of the section it writes into starts in
  // the body (-1: a section it adds).
  struct Edit {
    Splice splice;
    qsizetype section = -1;
  };

  // Returns the edit that stores value under section/key (GBK texts, no line breaks) in
  // Content(), as EditIni would edit it, or nothing when the value is stored already. Never throws
  // but for lack of memory.
  std::optional<Edit> PlanEdit(QByteArrayView section, QByteArrayView key,
                               QByteArrayView value) const;

  // Takes edited, Content() with edit (a plan of PlanEdit) applied, as its content and brings the
  // index up to it without parsing the rest of the content again. Never throws but for lack of
  // memory.
  void Adopt(std::string edited, const Edit& edit);

 private:
  // A key line of a section: its name's hash and where the line starts.
  struct Key {
    std::uint32_t hash;
    std::uint32_t line;
  };
  // A stretch of the body from begin (a line start) to the next stretch, with a filter that
  // holds the hashes of the names of its section lines (none when it has none).
  struct Chunk {
    std::uint32_t begin;
    std::uint32_t names;
    std::vector<std::uint64_t> filter;
  };
  // A section name read: where its first section's line starts (-1: none), and once read, its
  // keys sorted by hash and place.
  struct Read {
    std::uint64_t hash;
    qsizetype line;
    QByteArray name;
    bool keysIndexed = false;
    std::vector<Key> keys;
  };

  void Build();
  // Brings the tables up to an edit that wrote only the lines it was planned to write; false
  // when a written line reads otherwise (a key line that reads as a section line).
  bool FollowEdit(const Edit& edit);
  QByteArrayView Body() const noexcept;
  // The reading of the section named name (in the body's encoding); cacheMutex_ held.
  Read& ReadOf(QByteArrayView name) const;
  // Where the first section line named name starts in the body, or -1, found through the filters.
  qsizetype LookForSection(QByteArrayView name, std::uint64_t hash) const;
  // Where the line of key name (in the body's encoding) starts in the section read, or -1;
  // cacheMutex_ held.
  qsizetype FindKey(Read& section, QByteArrayView name) const;
  std::size_t ChunkEnd(std::size_t c) const;
  // Makes chunk c's filter for the names of its section lines.
  void FillFilter(std::size_t c);

  std::string content_;
  Encoding encoding_ = Encoding::Gbk;
  bool fromUtf16_ = false;
  bool indexed_ = false;  // false for content too large for 32-bit offsets: reads then scan
  qsizetype bodyStart_ = 0;
  std::vector<Chunk> chunks_;  // in file order, the first at the body's start
  // Filled by reads, which may come from several threads at once.
  mutable std::mutex cacheMutex_;
  mutable std::vector<Read> reads_;
};

}  // namespace ini
