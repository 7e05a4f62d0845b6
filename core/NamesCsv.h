#pragma once

#include <QByteArray>
#include <QString>

#include <stdexcept>
#include <vector>

class IniFile;
class IniSnapshot;

// One name of a key map: a channel's own name (key 0) or a key's name on a channel.
struct MapName {
  int channel = 1;  // 1..8, as the operator counts
  int key = 0;      // 1..100; 0 for the channel's own name
  QString name;
};

// A change an import makes to one stored name.
struct NameChange {
  MapName now;     // the name the file gives
  QString before;  // the name stored before ("" when none)
};

// A key-map file refused: the line it failed on (1 is the header) and why, in the operator's words.
class NamesCsvError : public std::runtime_error {
 public:
  // Builds the error of line row with the reason why.
  NamesCsvError(int row, const QString& why);
  // Returns the line number.
  int Row() const noexcept { return row_; }
  // Returns why, without the line.
  const QString& Why() const noexcept { return why_; }

 private:
  int row_;
  QString why_;
};

// Returns the stored names of settings as UTF-8 CSV: the header "通道,按键,名称", then for each
// channel 1..8 its own name (key column empty) and its keys' names 1..100, "" where none is
// stored; lines end with CRLF, a field is quoted when it holds a comma, a quote or a line break.
// Never throws but for lack of memory.
QByteArray NamesCsv(const IniSnapshot& settings);

// Returns the names csv gives, in file order; a UTF-8 byte-order mark and blank lines are allowed.
// Throws NamesCsvError at the first line that is not UTF-8, not the header, not three fields, not a
// channel 1..8 with an empty key or a key 1..100, a place named twice, or a name the settings file
// cannot hold (a character GBK cannot write, a line break, or past kMaxNameBytes GBK bytes).
std::vector<MapName> ParseNamesCsv(const QByteArray& csv);

// Returns the names that differ from what settings stores, in the order given. Never throws but for
// lack of memory.
std::vector<NameChange> NamesChanges(const IniSnapshot& settings,
                                     const std::vector<MapName>& names);

// Stores every change in settings in one replacement of the file: all of them, or (on a throw)
// none. Throws std::invalid_argument for a name GBK cannot write (ParseNamesCsv refuses those),
// IniFileError when the file refuses the write.
void StoreNames(IniFile& settings, const std::vector<NameChange>& changes);
