/*
 * Carries out the key-map CSV export and import of orvix-send, turning each outcome into an exit
 * status with text for standard output or standard error. Import parses the whole file and
 * compares it with a snapshot of the settings before anything is stored, so a refused line leaves
 * the settings as they were. The list of changes is built before the store but is returned only
 * when the store succeeds.
 */
#include "cli/NamesTransfer.h"

#include "cmdline/ExitStatus.h"
#include "core/NamesCsv.h"
#include "settings/IniFile.h"
#include "settings/IniFileError.h"
#include "settings/IniSnapshot.h"

#include <QFile>
#include <QSaveFile>

namespace {

// Key 0 marks a channel's own name: channel 3 gives "channel 3 name", and key 37 on it "channel 3
// key 37".
QString Place(const MapName& name) {
  return name.key == 0 ? QStringLiteral("channel %1 name").arg(name.channel)
                       : QStringLiteral("channel %1 key %2").arg(name.channel).arg(name.key);
}

}  // namespace

NamesTransfer ExportNamesTo(const IniFile& settings, const QString& file) {
  // QSaveFile writes to a temporary file and replaces file only at commit, so a failed export
  // leaves the old file whole.
  QSaveFile out(file);
  if (out.open(QIODevice::WriteOnly)) {
    out.write(NamesCsv(settings.Snapshot()));
    if (out.commit())
      return {kExitOk, {}, {}};
  }
  // Reached when opening or committing fails; errorString tells which.
  return {kExitCantCreate, {}, QStringLiteral("cannot write %1: %2").arg(file, out.errorString())};
}

NamesTransfer ImportNamesFrom(IniFile& settings, const QString& file) {
  QFile in(file);
  if (!in.open(QIODevice::ReadOnly))
    return {kExitNoInput, {}, QStringLiteral("cannot read %1: %2").arg(file, in.errorString())};
  std::vector<NameChange> changes;
  try {
    // Parsing and comparing both happen before any store, and a NamesCsvError names the row that
    // was refused.
    changes = NamesChanges(settings.Snapshot(), ParseNamesCsv(in.readAll()));
  } catch (const NamesCsvError& error) {
    return {kExitDataError,
            {},
            QStringLiteral("%1 refused, nothing stored: line %2: %3")
                .arg(file)
                .arg(error.Row())
                .arg(error.Why())};
  }
  QString output;
  // Each change is shown with its old name and its new one.
  for (const NameChange& change : changes) {
    output += QStringLiteral("%1: \"%2\" -> \"%3\"\n")
                  .arg(Place(change.now), change.before, change.now.name);
  }
  try {
    // All the changes go into one store; if it throws, the listed changes are dropped and only the
    // error is returned.
    StoreNames(settings, changes);
  } catch (const IniFileError& error) {
    return {kExitCantCreate,
            {},
            QStringLiteral("nothing stored: %1").arg(QString::fromLocal8Bit(error.what()))};
  }
  // The count is printed even when nothing changed.
  output += QStringLiteral("%1 names changed\n").arg(changes.size());
  return {kExitOk, output, {}};
}
