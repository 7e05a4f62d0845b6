#pragma once

#include <QString>

class IniFile;

// What a key-map transfer of orvix-send did: its exit status and what it prints.
struct NamesTransfer {
  int status = 0;  // kExitOk, or the exit status of the failure (ExitStatus.h)
  QString output;  // for standard output
  QString error;   // for standard error; empty on success
};

// Writes every name stored in settings (8 channel names, 800 key names) as UTF-8 CSV to file,
// replacing it whole. Fails with kExitCantCreate when file cannot be written. Never throws but for
// lack of memory.
NamesTransfer ExportNamesTo(const IniFile& settings, const QString& file);

// Reads the key-map CSV file, lists the names it changes and stores them all in one replacement of
// settings, or none. Fails with kExitNoInput when file cannot be read, kExitDataError (naming the
// line) when the file is refused, kExitCantCreate when the settings file refuses the write. Never
// throws but for lack of memory.
NamesTransfer ImportNamesFrom(IniFile& settings, const QString& file);
