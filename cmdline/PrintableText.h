#pragma once

#include <QString>

// Returns text with every control character (C0, DEL and C1) shown as "?", for text from files or
// command lines anyone may write, on its way to a terminal. Never throws but for lack of memory.
QString Printable(QString text);
