/*
 * Reads channel and key names from the settings file, converting each stored GBK value to a
 * QString; a missing entry reads as empty. Channel c's name entry and key section are kept under
 * index c - 1, while key entries use the key number itself. The single-name readers ask the file
 * on each call; the list readers take one snapshot, so all their entries come from the same
 * reading.
 */
#include "cli/StoredNames.h"

#include "settings/GbkText.h"
#include "settings/IniSnapshot.h"
#include "settings/SettingsNames.h"

// The file keeps channels under their index, the channel number less one.

QString StoredNames::ChannelName(int c) const {
  return FromGbk(file_.ReadString(ChannelNamesSection(), ChannelNameEntry(c - 1), ""));
}

QString StoredNames::KeyName(int c, int n) const {
  return FromGbk(file_.ReadString(KeyNamesSection(c - 1), KeyNameEntry(n), ""));
}

std::vector<QString> StoredNames::ChannelNames() const {
  const IniSnapshot snapshot = file_.Snapshot();
  std::vector<QString> names;
  for (int c = 1; c <= kChannels; ++c)
    names.push_back(
        FromGbk(snapshot.ReadString(ChannelNamesSection(), ChannelNameEntry(c - 1), "")));
  return names;
}

std::vector<QString> StoredNames::KeyNames(int c) const {
  const IniSnapshot snapshot = file_.Snapshot();
  const QByteArray section = KeyNamesSection(c - 1);
  std::vector<QString> names;
  for (int n = 1; n <= kKeys; ++n)
    names.push_back(FromGbk(snapshot.ReadString(section, KeyNameEntry(n), "")));
  return names;
}
