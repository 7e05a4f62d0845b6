#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include "settings/IniBody.h"

// Reading a value from a settings file's bytes in memory. Private to the settings library.
namespace ini {

// Returns what a read returns for a raw value found in a body of that encoding: quotes stripped,
// ended at a zero byte, converted to GBK, cut to the limit. Never throws.
QByteArray FinishValue(QByteArrayView raw, Encoding encoding);

// Returns the value under section/key (GBK names) in the file content of size bytes at data, or
// def cut to the limit when there is none. Never throws; reads nothing outside the content.
QByteArray ReadIniString(const char* data, qsizetype size, QByteArrayView section,
                         QByteArrayView key, QByteArrayView def);

}  // namespace ini
