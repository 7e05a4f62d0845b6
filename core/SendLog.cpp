/*
 * Keeps the run's sent frames in a bounded deque and renders them as CSV, one line per frame, with
 * the same header and line text as a whole export.
 */
#include "core/SendLog.h"

#include "core/CsvText.h"

#include <QDateTime>
#include <QStringList>

void SendLog::Append(SentFrame frame) {
  frames_.push_back(std::move(frame));
  // Dropping one oldest frame per append holds the deque at kCapacity once it is full.
  if (frames_.size() > kCapacity)
    frames_.pop_front();
  // Counts dropped frames too: after 10005 appends, Appended() is 10005 and Frames() holds 10000.
  ++appended_;
}

QByteArray SendLogCsv(const std::deque<SentFrame>& frames) {
  QByteArray csv = SendLogCsvHeader();
  for (const SentFrame& frame : frames)
    csv += SendLogCsvLine(frame);
  return csv;
}

QByteArray SendLogCsvHeader() {
  return CsvLine({QStringLiteral("时间"), QStringLiteral("端口"), QStringLiteral("通道"),
                  QStringLiteral("通道名称"), QStringLiteral("按键"), QStringLiteral("按键名称"),
                  QStringLiteral("字节"), QStringLiteral("结果"), QStringLiteral("来源")});
}

QByteArray SendLogCsvLine(const SentFrame& frame) {
  const QString time = QDateTime::fromMSecsSinceEpoch(frame.time)
                           .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
  return CsvLine(
      {time, frame.port, frame.channel >= 0 ? QString::number(frame.channel + 1) : QString(),
       frame.channelName, frame.key > 0 ? QString::number(frame.key) : FrameKeyText(frame),
       frame.keyName, FrameHexText(frame), OutcomeText(frame.outcome), FrameOriginText(frame)});
}
