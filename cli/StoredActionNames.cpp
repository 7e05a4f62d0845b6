/*
 * Turns the names a user gives for channels and keys into their numbers by matching them against
 * the names StoredNames reads from the settings file, and passes name export and import through to
 * the names transfer functions. Each lookup yields a NamedNumber: the number with an empty text on
 * a single exact match, or 0 with a message that lists the ambiguous or close candidates. When no
 * name is stored at all, the message says instead whether the settings file is missing or just
 * holds no names. A key lookup needs a channel first, and its refusal says which channels hold
 * that key name.
 */
#include "cli/StoredActionNames.h"

#include "cli/NameMatch.h"
#include "cli/NamesTransfer.h"
#include "settings/PathText.h"

#include <QStringList>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

// "3（客厅）" for a named channel, "3" for one without a name.
QString ChannelLabel(int c, const QString& name) {
  return name.isEmpty() ? QString::number(c) : QStringLiteral("%1（%2）").arg(c).arg(name);
}

// "'电源' (37), '电原' (38)": the candidates of a failed match.
QString Listing(const std::vector<int>& numbers, const std::vector<QString>& names) {
  QStringList parts;
  for (const int number : numbers)
    parts << QStringLiteral("'%1' (%2)").arg(names[std::size_t(number - 1)]).arg(number);
  return parts.join(QStringLiteral(", "));
}

QString NoNamesHint(const StoredNames& names) {
  std::error_code error;
  // The error_code overload keeps exists from throwing; an error reads as false, so the hint then
  // says there is no settings file.
  if (!std::filesystem::exists(names.File(), error))
    return QStringLiteral("there is no settings file %1").arg(PathToText(names.File()));
  return QStringLiteral("%1 stores none").arg(PathToText(names.File()));
}

NamedNumber Refusal(const QString& why) {
  // Number 0 marks a refusal, since channels and keys count from 1.
  return {0, why.toStdString()};
}

// Returns the number that wanted names among names, or the refusal with the close candidates.
// thing: "channel" or "key on channel 3（客厅）".
NamedNumber NumberNamed(const QString& wanted, const std::vector<QString>& names,
                        const QString& thing, const StoredNames& stored) {
  const NameMatch match = MatchName(wanted, names);
  // Only a single exact match succeeds, with an empty text; two or more exact matches are refused
  // so the user gives the number.
  if (match.exact.size() == 1)
    return {match.exact.front(), {}};
  if (match.exact.size() > 1) {
    return Refusal(QStringLiteral("more than one %1 is named '%2': %3; give the number")
                       .arg(thing, wanted, Listing(match.exact, names)));
  }
  QString message = QStringLiteral("no %1 is named '%2'").arg(thing, wanted);
  // When every name is empty, the hint about the settings file takes the place of the
  // close-candidate list.
  const bool anyName =
      std::any_of(names.begin(), names.end(), [](const QString& name) { return !name.isEmpty(); });
  if (!anyName) {
    message += QStringLiteral(" (%1)").arg(NoNamesHint(stored));
  } else if (!match.close.empty()) {
    message += QStringLiteral("; close: %1").arg(Listing(match.close, names));
  }
  return Refusal(message);
}

// "'电源' is a key name on channel 3（客厅）, 5": where a key name stands, for a refusal.
QString WhereKeyNameIs(const QString& name, const StoredNames& stored) {
  const std::vector<QString> channelNames = stored.ChannelNames();
  QStringList channels;
  // Every channel from 1 to kChannels is checked, so each channel where the name matches exactly
  // is listed; channelNames comes from one reading, indexed c - 1.
  for (int c = 1; c <= StoredNames::kChannels; ++c) {
    if (!MatchName(name, stored.KeyNames(c)).exact.empty())
      channels << ChannelLabel(c, channelNames[std::size_t(c - 1)]);
  }
  if (channels.isEmpty())
    return {};
  return QStringLiteral(" ('%1' is a key name on channel %2)")
      .arg(name, channels.join(QStringLiteral(", ")));
}

NamesTransferText AsText(const NamesTransfer& done) {
  return {done.status, done.output.toStdString(), done.error.toStdString()};
}

}  // namespace

NamedNumber StoredActionNames::ChannelNamed(const std::string& name) const {
  return NumberNamed(QString::fromStdString(name), names_.ChannelNames(), QStringLiteral("channel"),
                     names_);
}

NamedNumber StoredActionNames::KeyNamed(int channel, const std::string& name) const {
  const QString word = QString::fromStdString(name);
  // Channel 0 means no channel action came before the key; the refusal adds where the name is
  // stored, so the user can tell which channel to give.
  if (channel == 0) {
    return Refusal(
        QStringLiteral("key '%1': a key name needs a channel action before it, since key names "
                       "are kept per channel (key numbers need none)%2")
            .arg(word, WhereKeyNameIs(word, names_)));
  }
  // The label carries the channel's name when it has one, giving messages like "no key on channel
  // 3（客厅） is named '电源'".
  const QString thing =
      QStringLiteral("key on channel %1").arg(ChannelLabel(channel, names_.ChannelName(channel)));
  return NumberNamed(word, names_.KeyNames(channel), thing, names_);
}

// ExportNamesTo and ImportNamesFrom work on the IniFile settings_; AsText turns their QString
// output and error into std::string for the caller.
NamesTransferText StoredActionNames::ExportNames(const std::string& csvFile) const {
  return AsText(ExportNamesTo(settings_, QString::fromStdString(csvFile)));
}

NamesTransferText StoredActionNames::ImportNames(const std::string& csvFile) {
  return AsText(ImportNamesFrom(settings_, QString::fromStdString(csvFile)));
}
