#pragma once

#include <QByteArray>
#include <QByteArrayView>

// Returns the frame text that switches the controller to channel index k ("3E 00 00 00 00 0c 0c
// 0D", c = k + 1); throws std::out_of_range when k is not 0..7.
QByteArray ChannelSelectFrameText(int k);

// Returns the key frame text "3E " + keyHex + " 01 00 00 00 00 0D" for a key's two hex digits.
QByteArray KeyFrameText(QByteArrayView keyHex);
