/*
 * Turns each decoded frame into a FrameAccount in the operator's words. It remembers the channel
 * of the last channel-select frame so that later key frames act on it.
 */
#include "cli/SimulatedController.h"

#include "cli/StoredNames.h"

namespace {

// " （客厅）" for a stored name, nothing without one.
QString Named(const QString& name) {
  // An empty name adds nothing, so an unnamed key on channel 3 reads "通道 3 按键 37".
  return name.isEmpty() ? QString() : QStringLiteral("（%1）").arg(name);
}

}  // namespace

FrameAccount SimulatedController::Take(const DecodedFrame& frame) {
  FrameAccount account;
  account.frame = frame;
  switch (frame.kind) {
    case DecodedFrame::Kind::Channel:
      channel_ = frame.channel;
      account.channel = channel_;
      account.channelName = names_.ChannelName(channel_);
      account.words = QStringLiteral("选择通道 %1%2").arg(channel_).arg(Named(account.channelName));
      break;
    case DecodedFrame::Kind::Key:
      account.channel = channel_;
      // A key before any channel frame gets no names, since key names are stored per channel.
      if (channel_ == 0) {
        account.words = QStringLiteral("按键 %1（尚未选择通道）").arg(frame.key);
        break;
      }
      account.channelName = names_.ChannelName(channel_);
      account.keyName = names_.KeyName(channel_, frame.key);
      account.words = QStringLiteral("通道 %1 按键 %2%3")
                          .arg(channel_)
                          .arg(frame.key)
                          .arg(Named(account.keyName));
      break;
    // Invalid and incomplete frames leave channel_ unchanged and the account's channel at 0.
    case DecodedFrame::Kind::Invalid:
      account.words = QStringLiteral("无效字节");
      break;
    case DecodedFrame::Kind::Incomplete:
      account.words = QStringLiteral("不完整的帧");
      break;
  }
  return account;
}
