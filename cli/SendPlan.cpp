#include "cli/SendPlan.h"

#include "cli/NameMatch.h"
#include "cli/StoredNames.h"
#include "link/Frames.h"
#include "settings/PathText.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <system_error>

namespace {

// Returns word as a number when it is all ASCII digits; none otherwise (also on overflow: -1).
std::optional<long long> NumberIn(const QString& word) {
  if (word.isEmpty())
    return std::nullopt;
  for (const QChar c : word) {
    if (c < u'0' || c > u'9')
      return std::nullopt;
  }
  bool ok = false;
  const long long value = word.toLongLong(&ok);
  return ok ? value : -1;
}

[[noreturn]] void Refuse(ActionError::Kind kind, const QString& message) {
  throw ActionError(kind, message);
}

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
  if (!std::filesystem::exists(names.File(), error))
    return QStringLiteral("there is no settings file %1").arg(PathToText(names.File()));
  return QStringLiteral("%1 stores none").arg(PathToText(names.File()));
}

// Returns the number that wanted names among names, or refuses with the close candidates.
// thing: "channel" or "key on channel 3（客厅）".
int NumberNamed(const QString& wanted, const std::vector<QString>& names, const QString& thing,
                const StoredNames& stored) {
  const NameMatch match = MatchName(wanted, names);
  if (match.exact.size() == 1)
    return match.exact.front();
  if (match.exact.size() > 1) {
    Refuse(ActionError::Kind::Name,
           QStringLiteral("more than one %1 is named '%2': %3; give the number")
               .arg(thing, wanted, Listing(match.exact, names)));
  }
  QString message = QStringLiteral("no %1 is named '%2'").arg(thing, wanted);
  const bool anyName =
      std::any_of(names.begin(), names.end(), [](const QString& name) { return !name.isEmpty(); });
  if (!anyName) {
    message += QStringLiteral(" (%1)").arg(NoNamesHint(stored));
  } else if (!match.close.empty()) {
    message += QStringLiteral("; close: %1").arg(Listing(match.close, names));
  }
  Refuse(ActionError::Kind::Name, message);
}

// The word after the action word, or a refusal naming what is missing.
const QString& Argument(const QStringList& words, qsizetype i, const QString& action,
                        const QString& wanted) {
  if (i >= words.size())
    Refuse(ActionError::Kind::Usage, QStringLiteral("'%1' needs %2").arg(action, wanted));
  return words[i];
}

// "'电源' is a key name on channel 3（客厅）, 5": where a key name stands, for a refusal.
QString WhereKeyNameIs(const QString& name, const StoredNames& stored) {
  const std::vector<QString> channelNames = stored.ChannelNames();
  QStringList channels;
  for (int c = 1; c <= StoredNames::kChannels; ++c) {
    if (!MatchName(name, stored.KeyNames(c)).exact.empty())
      channels << ChannelLabel(c, channelNames[std::size_t(c - 1)]);
  }
  if (channels.isEmpty())
    return {};
  return QStringLiteral(" ('%1' is a key name on channel %2)")
      .arg(name, channels.join(QStringLiteral(", ")));
}

}  // namespace

std::vector<SendStep> PlanSteps(const QStringList& words, const StoredNames& names) {
  std::vector<SendStep> steps;
  int channel = 0;  // the channel of the last channel action; none yet
  for (qsizetype i = 0; i < words.size(); ++i) {
    const QString& action = words[i];
    if (action == QLatin1String("channel")) {
      const QString& word =
          Argument(words, ++i, action, QStringLiteral("a channel number or name"));
      const std::optional<long long> number = NumberIn(word);
      int c = 0;
      if (number) {
        if (*number < 1 || *number > StoredNames::kChannels)
          Refuse(ActionError::Kind::Usage,
                 QStringLiteral("channel %1: channels are 1 to 8").arg(word));
        c = int(*number);
      } else {
        c = NumberNamed(word, names.ChannelNames(), QStringLiteral("channel"), names);
      }
      channel = c;
      steps.push_back({ChannelSelectFrame(c - 1), 0, QStringLiteral("channel %1").arg(c)});
    } else if (action == QLatin1String("key")) {
      const QString& word = Argument(words, ++i, action, QStringLiteral("a key number or name"));
      const std::optional<long long> number = NumberIn(word);
      int n = 0;
      if (number) {
        if (*number < 1 || *number > StoredNames::kKeys)
          Refuse(ActionError::Kind::Usage, QStringLiteral("key %1: keys are 1 to 100").arg(word));
        n = int(*number);
      } else if (channel == 0) {
        Refuse(ActionError::Kind::Name,
               QStringLiteral("key '%1': a key name needs a channel action before it, since key "
                              "names are kept per channel (key numbers need none)%2")
                   .arg(word, WhereKeyNameIs(word, names)));
      } else {
        const QString thing = QStringLiteral("key on channel %1")
                                  .arg(ChannelLabel(channel, names.ChannelName(channel)));
        n = NumberNamed(word, names.KeyNames(channel), thing, names);
      }
      const std::string frame = KeyFrame(std::uint8_t(n));
      steps.push_back({frame, 0, QStringLiteral("key %1").arg(n)});
    } else if (action == QLatin1String("wait")) {
      const QString& word = Argument(words, ++i, action, QStringLiteral("milliseconds"));
      const std::optional<long long> ms = NumberIn(word);
      if (!ms || *ms < 0 || *ms > std::numeric_limits<int>::max())
        Refuse(ActionError::Kind::Usage, QStringLiteral("wait %1: give milliseconds, 0 to %2")
                                             .arg(word)
                                             .arg(std::numeric_limits<int>::max()));
      steps.push_back({std::string(), int(*ms), QStringLiteral("wait %1").arg(*ms)});
    } else {
      Refuse(ActionError::Kind::Usage,
             QStringLiteral("'%1' is not an action: channel N|NAME, key N|NAME or wait MS")
                 .arg(action));
    }
  }
  return steps;
}
