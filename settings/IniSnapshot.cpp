#include "IniSnapshot.h"

#include "IniIndex.h"

IniSnapshot::IniSnapshot(QByteArray content, bool missing)
    : index_(std::make_shared<const ini::IniIndex>(missing ? QByteArray() : std::move(content))) {}

QByteArray IniSnapshot::ReadString(QByteArrayView section, QByteArrayView key,
                                   QByteArrayView def) const {
  return index_->ReadString(section, key, def);
}
