#include "IniBody.h"

#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>

namespace ini {

Body BodyOf(QByteArrayView content) {
  if (content.startsWith(kUtf8Bom))
    return {Encoding::Utf8, content.sliced(kUtf8Bom.size())};
  return {Encoding::Gbk, content};
}

QByteArray FromGbk(QByteArrayView gbk, Encoding encoding) {
  if (encoding == Encoding::Gbk)
    return gbk.toByteArray();
  QStringDecoder decoder("GBK");
  const QString text = decoder.decode(gbk);
  return text.toUtf8();
}

QByteArray ToGbk(QByteArrayView text, Encoding encoding) {
  if (encoding == Encoding::Gbk)
    return text.toByteArray();
  QStringEncoder encoder("GBK");
  return encoder.encode(QString::fromUtf8(text));
}

}  // namespace ini
