/*
 * Turns a sent frame's fields into the operator's text: hex bytes, time of day, key, origin and
 * outcome, as the log table and CSV show them.
 */
#include "core/SentFrame.h"

#include "link/HexText.h"

#include <QDateTime>

#include <algorithm>

std::array<std::uint8_t, 8> FrameBytes(std::string_view bytes) noexcept {
  std::array<std::uint8_t, 8> frame{};
  // Copies at most eight bytes; bytes past eight are dropped, and the zeroed array fills the rest
  // of a shorter string.
  std::copy_n(bytes.begin(), std::min(bytes.size(), frame.size()), frame.begin());
  return frame;
}

QString FrameHexText(const SentFrame& frame) {
  // The eight bytes are viewed as chars only so BytesToHex can take them.
  return QString::fromStdString(BytesToHex(
      std::string_view(reinterpret_cast<const char*>(frame.bytes.data()), frame.bytes.size())));
}

QString FrameTimeText(const SentFrame& frame) {
  // fromMSecsSinceEpoch gives local time, so the same frame reads differently in another time
  // zone.
  return QDateTime::fromMSecsSinceEpoch(frame.time).toString(QStringLiteral("HH:mm:ss.zzz"));
}

QString FrameKeyText(const SentFrame& frame) {
  return frame.key == 0 ? QStringLiteral("选择通道") : QStringLiteral("按键%1").arg(frame.key);
}

QString FrameOriginText(const SentFrame& frame) {
  // A client frame with no client name shows as the operator's too.
  return frame.origin == FrameOrigin::kOperator || frame.client.isEmpty() ? QStringLiteral("操作员")
                                                                          : frame.client;
}

QString OutcomeText(SentFrame::Outcome outcome) {
  switch (outcome) {
    case SentFrame::Outcome::kSent:
      return QStringLiteral("已发送");
    case SentFrame::Outcome::kNotTaken:
      return QStringLiteral("控制器未接收：发送超时");
    case SentFrame::Outcome::kLineGone:
      return QStringLiteral("串口线路已断开：未发送");
    case SentFrame::Outcome::kFailed:
      return QStringLiteral("发送失败");
    case SentFrame::Outcome::kNotOpen:
      return QStringLiteral("串口未打开：未发送");
  }
  // Reached only for a value outside the listed outcomes; it gives an empty string.
  return {};
}
