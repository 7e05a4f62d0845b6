#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

struct FrameAccount;

// Returns the account as one line of text, without its line end: the time of day with
// milliseconds, the bytes in hex, the words ("12:00:01.250  3E 00 00 00 00 03 03 0D  选择通道 3").
// Control characters in names show as "?". Never throws but for lack of memory.
QString TextLine(const FrameAccount& account, const QDateTime& at);

// Returns the account as one compact JSON object, without its line end: "time" (ISO 8601 with
// milliseconds and offset), "bytes" (hex), "kind" ("channel", "key", "invalid", "incomplete"),
// "text" (the words); "channel" (null when not known) and "channelName" for channel and key
// frames, "key" and "keyName" for key frames; names are null when none is stored. Never throws
// but for lack of memory.
QByteArray JsonLine(const FrameAccount& account, const QDateTime& at);
