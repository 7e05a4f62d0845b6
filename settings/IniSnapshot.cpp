/*
 * Answers each read by a lookup in the shared index of one file reading.
 */
#include "settings/IniSnapshot.h"

#include "settings/IniIndex.h"

QByteArray IniSnapshot::ReadString(QByteArrayView section, QByteArrayView key,
                                   QByteArrayView def) const {
  return index_->ReadString(section, key, def);
}
