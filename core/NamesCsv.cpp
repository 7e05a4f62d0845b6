/*
 * Exports and imports a key map's names as UTF-8 CSV. NamesCsv reads every channel and key name
 * from a settings snapshot, decodes it from GBK and writes one row each. ParseNamesCsv decodes the
 * bytes, splits them with SplitRecords, checks the header and each row, and returns the names in
 * file order. NamesChanges keeps only those that differ from what is stored, and StoreNames writes
 * them back in one WriteEntries call, so an import runs parse, then changes, then store.
 */
#include "core/NamesCsv.h"

#include "core/CsvText.h"
#include "core/StorableName.h"
#include "settings/GbkText.h"
#include "settings/IniFile.h"
#include "settings/IniSnapshot.h"
#include "settings/SettingsNames.h"

#include <QList>
#include <QStringDecoder>
#include <QStringList>

#include <optional>
#include <set>
#include <utility>

namespace {

// The file counts channels 1..kChannels and keys 1..kKeys; key 0 stands for the channel's own
// name.
constexpr int kChannels = 8;
constexpr int kKeys = 100;

QString Header() {
  return QStringLiteral("通道,按键,名称");
}

// Channel is 1-based here and channel - 1 is what the settings names are given; key 0 reads the
// channel-name section, any other key its channel's key-name section.
QByteArray StoredName(const IniSnapshot& settings, int channel, int key) {
  return key == 0 ? settings.ReadString(ChannelNamesSection(), ChannelNameEntry(channel - 1), "")
                  : settings.ReadString(KeyNamesSection(channel - 1), KeyNameEntry(key), "");
}

// A CSV record and the line it starts on.
struct Record {
  // Line on which the record starts, counting every line break before it, including those inside
  // quoted fields.
  int row = 0;
  QStringList fields;
};

// Splits text into records; a quoted field may hold commas, quotes ("") and line breaks.
std::vector<Record> SplitRecords(const QString& text) {
  std::vector<Record> records;
  Record record{1, {}};
  QString field;
  bool quoted = false;
  // Set by any quoted field in the current record, so a line holding only "" still counts as a
  // record with one empty field.
  bool wasQuoted = false;
  int row = 1;
  const auto endRecord = [&] {
    record.fields << field;
    // A blank line is no record.
    if (record.fields.size() > 1 || !record.fields[0].isEmpty() || wasQuoted)
      records.push_back(std::move(record));
    // row was already advanced past the break, so the next record starts on the new line.
    record = Record{row, {}};
    field.clear();
    wasQuoted = false;
  };
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (quoted) {
      if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
        field += u'"';
        ++i;
      } else if (c == u'"') {
        // Characters after the closing quote join the same field unquoted: "ab"c gives abc.
        quoted = false;
      } else {
        // Only LF advances row inside quotes, so CRLF counts once and later rows keep their true
        // line numbers.
        if (c == u'\n')
          ++row;
        field += c;
      }
      continue;
    }
    // A quote opens a quoted field only at the field's start; elsewhere it is an ordinary
    // character.
    if (c == u'"' && field.isEmpty()) {
      quoted = true;
      wasQuoted = true;
    } else if (c == u',') {
      record.fields << field;
      field.clear();
    } else if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
      // CR before LF is skipped so CRLF ends one record, not two.
      continue;
    } else if (c == u'\n' || c == u'\r') {
      ++row;
      endRecord();
    } else {
      field += c;
    }
  }
  if (quoted)
    throw NamesCsvError(record.row, QStringLiteral("引号没有结束"));
  // Ends the last record when the text has no final line break; after a final break this adds only
  // an empty record, which endRecord drops.
  endRecord();
  return records;
}

// Returns number's value when it is a whole number in [low, high].
std::optional<int> NumberIn(const QString& number, int low, int high) {
  bool ok = false;
  // Trimming accepts " 3 "; an empty field or "3.0" fails toInt.
  const int value = number.trimmed().toInt(&ok);
  if (!ok || value < low || value > high)
    return std::nullopt;
  return value;
}

}  // namespace

// what() carries "第N行：why", while Row() and Why() keep the parts apart.
NamesCsvError::NamesCsvError(int row, const QString& why)
    : std::runtime_error(QStringLiteral("第%1行：%2").arg(row).arg(why).toStdString()),
      row_(row),
      why_(why) {}

QByteArray NamesCsv(const IniSnapshot& settings) {
  QByteArray csv = Header().toUtf8() + "\r\n";
  GbkDecoder names;
  for (int channel = 1; channel <= kChannels; ++channel) {
    for (int key = 0; key <= kKeys; ++key) {
      // Key 0 leaves the key column empty; 8 channels × 101 rows give 808 lines after the header.
      csv += CsvLine({QString::number(channel), key == 0 ? QString() : QString::number(key),
                      names.Decode(StoredName(settings, channel, key))});
    }
  }
  return csv;
}

std::vector<MapName> ParseNamesCsv(const QByteArray& csv) {
  // With default flags the decoder drops a leading byte-order mark, so the header still matches.
  QStringDecoder utf8(QStringDecoder::Utf8);
  const QString text = utf8(csv);
  if (utf8.hasError()) {
    // The first line that does not decode on its own is the one to mend.
    int line = 1;
    for (const QByteArray& part : csv.split('\n')) {
      QStringDecoder check(QStringDecoder::Utf8);
      const QString decoded = check(part);
      if (check.hasError())
        break;
      ++line;
    }
    throw NamesCsvError(line, QStringLiteral("不是 UTF-8 文本"));
  }
  const std::vector<Record> records = SplitRecords(text);
  // Fields are rejoined with commas, so quoting a header field still passes but added spaces do
  // not.
  if (records.empty() || records[0].fields.join(u',') != Header())
    throw NamesCsvError(records.empty() ? 1 : records[0].row,
                        QStringLiteral("第一行须为“%1”").arg(Header()));
  std::vector<MapName> names;
  std::set<std::pair<int, int>> seen;
  for (std::size_t i = 1; i < records.size(); ++i) {
    const Record& record = records[i];
    if (record.fields.size() != 3)
      throw NamesCsvError(record.row, QStringLiteral("须为三栏：通道,按键,名称"));
    const std::optional<int> channel = NumberIn(record.fields[0], 1, kChannels);
    if (!channel)
      throw NamesCsvError(record.row, QStringLiteral("通道须为 1 到 8"));
    // A blank key column means the channel's own name, held as key 0.
    std::optional<int> key = 0;
    if (!record.fields[1].trimmed().isEmpty()) {
      key = NumberIn(record.fields[1], 1, kKeys);
      if (!key)
        throw NamesCsvError(record.row, QStringLiteral("按键须为 1 到 100，或空（通道名称）"));
    }
    // Keyed by (channel, key); a second "1,," row is refused just as a second "1,5," row is.
    if (!seen.insert({*channel, *key}).second)
      throw NamesCsvError(record.row, QStringLiteral("这个名称在前面已经给过"));
    const QString& name = record.fields[2];
    const std::optional<QByteArray> gbk = ToGbk(name);
    if (!gbk)
      throw NamesCsvError(record.row,
                          QStringLiteral("名称中有设置文件不能保存的字符（只能保存GBK字符）"));
    // Checked on the GBK bytes, so a NUL is refused along with CR and LF.
    if (gbk->contains('\n') || gbk->contains('\r') || gbk->contains('\0'))
      throw NamesCsvError(record.row, QStringLiteral("名称中不能有换行"));
    if (gbk->size() > kMaxNameBytes) {
      throw NamesCsvError(
          record.row,
          QStringLiteral("名称太长（%1 字节，最多 %2）").arg(gbk->size()).arg(kMaxNameBytes));
    }
    // The name is kept as given, untrimmed.
    names.push_back({*channel, *key, name});
  }
  return names;
}

std::vector<NameChange> NamesChanges(const IniSnapshot& settings,
                                     const std::vector<MapName>& names) {
  std::vector<NameChange> changes;
  for (const MapName& name : names) {
    // Nothing stored decodes to "", so an empty name in the file over an absent one makes no
    // change.
    const QString before = FromGbk(StoredName(settings, name.channel, name.key));
    if (before != name.name)
      changes.push_back({name, before});
  }
  return changes;
}

void StoreNames(IniFile& settings, const std::vector<NameChange>& changes) {
  std::vector<IniFile::Entry> entries;
  entries.reserve(changes.size());
  for (const NameChange& change : changes) {
    const std::optional<QByteArray> name = ToGbk(change.now.name);
    if (!name)
      throw std::invalid_argument("a name GBK cannot write");
    // The settings names take the channel 0-based: channel 1 becomes 0.
    const int k = change.now.channel - 1;
    if (change.now.key == 0)
      entries.push_back({ChannelNamesSection(), ChannelNameEntry(k), *name});
    else
      entries.push_back({KeyNamesSection(k), KeyNameEntry(change.now.key), *name});
  }
  // All entries go to the file in one call.
  settings.WriteEntries(entries);
}
