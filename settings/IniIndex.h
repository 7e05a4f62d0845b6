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

// A file's content indexed by section name in one pass over its section lines, for many cheap
// reads, and kept in step with the edits made through it; a section's keys are indexed when it is
// first read. Follows the read rules of ReadIniString: the first section of a name, the first key
// in it. Costs about 20 bytes a section, and 8 a key of the sections read, beside the content.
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

  // An edit of Content(): the splice, and the section it writes into (-1: a section it adds).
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
  // The first section of a name: where its line starts, its name's hash.
  struct Section {
    std::uint32_t line;
    std::uint32_t hash;
  };
  // A key line of a section: its name's hash and where the line starts.
  struct Key {
    std::uint32_t hash;
    std::uint32_t line;
  };
  // The keys of a section read, sorted by hash and place.
  struct KeyTable {
    qsizetype section;
    std::vector<Key> keys;
  };

  void Build();
  // Brings the tables up to an edit that wrote only the lines it was planned to write; false
  // when a written line reads otherwise (a key line that reads as a section line).
  bool FollowEdit(const Edit& edit);
  QByteArrayView Body() const noexcept;
  // Index into sections_ of the section named name (in the body's encoding), or -1.
  qsizetype FindSection(QByteArrayView name) const;
  qsizetype FindSection(QByteArrayView name, std::uint32_t hash) const;
  // Where the line of key name (in the body's encoding) starts in section s, or -1.
  qsizetype FindKey(qsizetype s, QByteArrayView name) const;
  // The keys of section s, indexed on first use; keysMutex_ held.
  const std::vector<Key>& KeysOf(qsizetype s) const;
  void AddSection(std::uint32_t line, std::uint32_t hash);
  void GrowSlots();

  std::string content_;
  Encoding encoding_ = Encoding::Gbk;
  bool fromUtf16_ = false;
  bool indexed_ = false;  // false for content too large for 32-bit offsets: reads then scan
  qsizetype bodyStart_ = 0;
  std::vector<Section> sections_;     // in file order
  std::vector<std::uint32_t> slots_;  // open addressing on name hashes: 1 + index into sections_
  // Filled by reads, which may come from several threads at once.
  mutable std::mutex keysMutex_;
  mutable std::vector<KeyTable> keyTables_;
};

}  // namespace ini
