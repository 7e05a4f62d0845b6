#pragma once

#include <QByteArray>
#include <QString>

// Names of the settings file's sections and entries, as GBK bytes, and the names shown in their
// place while none is stored.

// Returns the section of the channel names, "IR通道".
QByteArray ChannelNamesSection();
// Returns the entry of channel index k's name: k in decimal.
QByteArray ChannelNameEntry(int k);
// Returns the section of channel index k's key names, "红外通道IR" + k (also for k = -1).
QByteArray KeyNamesSection(int k);
// Returns the entry of key n's name, "按键" + n in decimal.
QByteArray KeyNameEntry(int n);

// Returns the section of the send log, "发送记录"; its entry SendLogFileEntry holds the CSV file
// every frame is appended to.
QByteArray SendLogSection();
// Returns the entry of the send log's CSV file, "文件".
QByteArray SendLogFileEntry();

// Returns the section of the network ports used, "网络串口", most recent first under "1", "2", ...
QByteArray NetworkPortsSection();

// Returns the label of channel number c shown while it has no name, "IR" + c + "（通道" + c + "）".
QString DefaultChannelLabel(int c);
// Returns the caption of key n shown while it has no name, "IRButton" + n.
QString DefaultKeyName(int n);
