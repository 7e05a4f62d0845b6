/*
 * Turns decoded frames into output lines. Report lets the controller account for each frame,
 * stamps it with the current local time, and writes it as text or JSON through one LineOutput on
 * standard output.
 */
#include "cli/FrameReporter.h"

#include "cli/FrameLines.h"
#include "cmdline/ProgramConsole.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>

void FrameReporter::Report(const DecodedFrame& frame) {
  const FrameAccount account = controller_.Take(frame);
  const QDateTime now = QDateTime::currentDateTime();
  output_.Write(json_ ? JsonLine(account, now) : TextLine(account, now).toUtf8());
}

void FrameReporter::Announce(const std::string& link, const std::string& device) {
  const QString linkText = QString::fromLocal8Bit(link);
  if (json_) {
    const QJsonObject object{{QStringLiteral("link"), linkText},
                             {QStringLiteral("device"), QString::fromLocal8Bit(device)}};
    output_.Write(QJsonDocument(object).toJson(QJsonDocument::Compact));
    return;
  }
  // In text mode standard output carries only the link; the instructions go to standard error and
  // stay out of the frame lines.
  output_.Write(link.c_str());
  ProgramConsole::Print(stderr, QStringLiteral("orvix-sim: the controller listens at %1 (%2); "
                                               "start Orvix with --port %1. Ctrl+C ends.\n")
                                    .arg(linkText, QString::fromLocal8Bit(device)));
}
