#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include "IniText.h"

// A settings file's bytes and their encoding. Private to the settings library.
namespace ini {

// The body of a file: its encoding and its bytes after any byte-order mark.
struct Body {
  Encoding encoding = Encoding::Gbk;
  QByteArrayView text;
};

// Returns the body of content, recognising a leading UTF-8 byte-order mark. Never throws.
Body BodyOf(QByteArrayView content);

// Returns gbk as the body's encoding wants it (unchanged for GBK). Never throws.
QByteArray FromGbk(QByteArrayView gbk, Encoding encoding);

// Returns text in the body's encoding as GBK (unchanged for GBK). Never throws.
QByteArray ToGbk(QByteArrayView text, Encoding encoding);

}  // namespace ini
