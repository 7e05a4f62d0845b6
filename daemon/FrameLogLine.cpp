/*
 * Builds the line orvixd logs for each sent frame: time, port, one-based channel, "select" or the
 * key number, the frame's hex bytes, an outcome phrase and, when known, the client.
 */
#include "daemon/FrameLogLine.h"

namespace {

QString OutcomeWords(SentFrame::Outcome outcome) {
  switch (outcome) {
    case SentFrame::Outcome::kSent:
      return QStringLiteral("sent");
    case SentFrame::Outcome::kNotTaken:
      return QStringLiteral("not taken (write timed out)");
    case SentFrame::Outcome::kLineGone:
      return QStringLiteral("lost (the line has gone)");
    case SentFrame::Outcome::kFailed:
      return QStringLiteral("failed");
    case SentFrame::Outcome::kNotOpen:
      return QStringLiteral("not sent (port closed)");
  }
  // Reached only for a value outside the listed outcomes, and then adds no words.
  return {};
}

}  // namespace

QString FrameLogLine(const SentFrame& frame) {
  // The channel is kept zero-based and printed one-based: channel 2 prints as "channel 3".
  QString line = FrameTimeText(frame) + u' ' + frame.port +
                 QStringLiteral(" channel %1 ").arg(frame.channel + 1);
  // A key of 0 marks a channel-select frame.
  line += frame.key == 0 ? QStringLiteral("select") : QStringLiteral("key %1").arg(frame.key);
  line += u' ' + FrameHexText(frame) + u' ' + OutcomeWords(frame.outcome);
  if (!frame.client.isEmpty())
    line += QStringLiteral(" by ") + frame.client;
  return line;
}
