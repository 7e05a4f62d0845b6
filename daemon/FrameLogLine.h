#pragma once

#include "core/SentFrame.h"

#include <QString>

// Returns frame's line in orvixd's log: time, port, channel, "select" or "key N", the bytes, the
// outcome and the client that asked ("12:00:01.250 COM1 channel 3 key 7 3E 07 01 00 00 00 00 0D
// sent by lirc unix#2"). Never throws but for lack of memory.
QString FrameLogLine(const SentFrame& frame);
