/*
 * Loads the remembered network port names from the settings file once at construction; each
 * Remember moves a name to the front, trims the list to kCapacity and rewrites the numbered
 * entries in one write.
 */
#include "core/private/UsedNetworkPorts.h"

#include "link/NetworkPortName.h"
#include "settings/IniFile.h"
#include "settings/IniSnapshot.h"
#include "settings/SettingsNames.h"

#include <QByteArray>
#include <QString>

#include <algorithm>

namespace {

// Compared through QString so letter case is ignored beyond ASCII too.
bool SameName(const std::string& a, const std::string& b) {
  return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

}  // namespace

UsedNetworkPorts::UsedNetworkPorts(IniFile& file) : file_(file) {
  const IniSnapshot settings = file_.Snapshot();
  for (int i = 1; i <= kCapacity; ++i) {
    const QByteArray value =
        settings.ReadString(NetworkPortsSection(), QByteArray::number(i), "").trimmed();
    const std::string name = value.toStdString();
    // Entries that do not parse as network port names are skipped and never stored back.
    if (!ParseNetworkPortName(name))
      continue;
    // Of repeats the first, most recent entry is kept.
    if (std::ranges::none_of(names_, [&](const std::string& kept) { return SameName(kept, name); }))
      names_.push_back(name);
  }
}

void UsedNetworkPorts::Remember(const std::string& name) {
  // Any spelling of name is removed before the new one goes first, so the latest letter case wins.
  std::erase_if(names_, [&](const std::string& kept) { return SameName(kept, name); });
  names_.insert(names_.begin(), name);
  if (names_.size() > std::size_t(kCapacity))
    names_.resize(std::size_t(kCapacity));

  // Entries past the list (skipped ones, repeats) are emptied so that they do not come back.
  const IniSnapshot settings = file_.Snapshot();
  std::vector<std::pair<QByteArray, QByteArray>> entries;
  for (int i = 1; i <= kCapacity; ++i) {
    const QByteArray key = QByteArray::number(i);
    // Slots 1..size hold the names in order; later slots are written only when they hold
    // something, emptying them, and empty ones are left alone.
    if (std::size_t(i) <= names_.size()) {
      entries.emplace_back(key, QByteArray::fromStdString(names_[std::size_t(i - 1)]));
    } else if (!settings.ReadString(NetworkPortsSection(), key, "").isEmpty()) {
      entries.emplace_back(key, QByteArray());
    }
  }
  // The list is already updated when this throws, so the next successful write stores it.
  file_.WriteStrings(NetworkPortsSection(), entries);
}
