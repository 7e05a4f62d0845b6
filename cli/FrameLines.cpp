/*
 * Renders one FrameAccount as an output line. TextLine gives the time, hex bytes and words.
 * JsonLine gives a compact object whose fields depend on the frame's kind, with absent channels
 * and names written as JSON null.
 */
#include "cli/FrameLines.h"

#include "cli/SimulatedController.h"
#include "cmdline/PrintableText.h"
#include "link/HexText.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

// An empty name means none is stored, so it becomes null rather than an empty string.
QJsonValue NameOrNull(const QString& name) {
  return name.isEmpty() ? QJsonValue() : QJsonValue(name);
}

QString KindName(DecodedFrame::Kind kind) {
  switch (kind) {
    case DecodedFrame::Kind::Channel:
      return QStringLiteral("channel");
    case DecodedFrame::Kind::Key:
      return QStringLiteral("key");
    case DecodedFrame::Kind::Invalid:
      return QStringLiteral("invalid");
    case DecodedFrame::Kind::Incomplete:
      return QStringLiteral("incomplete");
  }
  // Reached only for a kind value outside the four named ones.
  return {};
}

}  // namespace

QString TextLine(const FrameAccount& account, const QDateTime& at) {
  // The words hold names from a file anyone may edit.
  return QStringLiteral("%1  %2  %3")
      .arg(at.toString(QStringLiteral("HH:mm:ss.zzz")),
           QString::fromStdString(BytesToHex(account.frame.bytes)), Printable(account.words));
}

QByteArray JsonLine(const FrameAccount& account, const QDateTime& at) {
  // The time is re-expressed at its own offset from UTC: the instant stays the same and the string
  // carries that offset.
  QJsonObject object{
      {QStringLiteral("time"), at.toOffsetFromUtc(at.offsetFromUtc()).toString(Qt::ISODateWithMs)},
      {QStringLiteral("bytes"), QString::fromStdString(BytesToHex(account.frame.bytes))},
      {QStringLiteral("kind"), KindName(account.frame.kind)},
      {QStringLiteral("text"), account.words},
  };
  const DecodedFrame::Kind kind = account.frame.kind;
  if (kind == DecodedFrame::Kind::Channel || kind == DecodedFrame::Kind::Key) {
    // A channel of 0 means the controller knows none, and it is written as null.
    object.insert(QStringLiteral("channel"),
                  account.channel == 0 ? QJsonValue() : QJsonValue(account.channel));
    object.insert(QStringLiteral("channelName"), NameOrNull(account.channelName));
  }
  if (kind == DecodedFrame::Kind::Key) {
    object.insert(QStringLiteral("key"), account.frame.key);
    object.insert(QStringLiteral("keyName"), NameOrNull(account.keyName));
  }
  return QJsonDocument(object).toJson(QJsonDocument::Compact);
}
