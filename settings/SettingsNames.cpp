/*
 * Builds the settings file's section and entry names as QByteArray, from fixed byte constants plus
 * decimal numbers, and builds the default labels shown as QString.
 */
#include "settings/SettingsNames.h"

// GBK bytes of the fixed texts, so that no conversion runs per read.
namespace {
// QByteArray(const char*) copies up to the terminating zero byte, so each constant must hold none
// inside.
constexpr char kChannelNames[] = "IR\xCD\xA8\xB5\xC0";                    // IR通道
constexpr char kKeyNamesPrefix[] = "\xBA\xEC\xCD\xE2\xCD\xA8\xB5\xC0IR";  // 红外通道IR
constexpr char kKeyPrefix[] = "\xB0\xB4\xBC\xFC";                         // 按键
constexpr char kSendLog[] = "\xB7\xA2\xCB\xCD\xBC\xC7\xC2\xBC";           // 发送记录
constexpr char kFile[] = "\xCE\xC4\xBC\xFE";                              // 文件
constexpr char kNetworkPorts[] = "\xCD\xF8\xC2\xE7\xB4\xAE\xBF\xDA";      // 网络串口
}  // namespace

QByteArray ChannelNamesSection() {
  return QByteArray(kChannelNames);
}

QByteArray ChannelNameEntry(int k) {
  return QByteArray::number(k);
}

QByteArray KeyNamesSection(int k) {
  // The decimal digits are appended straight after the prefix, so k = -1 gives the prefix followed
  // by "-1".
  return QByteArray(kKeyNamesPrefix) + QByteArray::number(k);
}

QByteArray KeyNameEntry(int n) {
  return QByteArray(kKeyPrefix) + QByteArray::number(n);
}

QByteArray NetworkPortsSection() {
  return QByteArray(kNetworkPorts);
}

QByteArray SendLogSection() {
  return QByteArray(kSendLog);
}

QByteArray SendLogFileEntry() {
  return QByteArray(kFile);
}

QString DefaultChannelLabel(int c) {
  // Both %1 markers take c, so c = 2 gives "IR2（通道2）".
  return QStringLiteral("IR%1（通道%1）").arg(c);
}

QString DefaultKeyName(int n) {
  return QStringLiteral("IRButton%1").arg(n);
}
