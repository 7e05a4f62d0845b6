/*
 * Converts a name to GBK for the settings file and, when that fails, tells the operator which
 * character could not be stored.
 */
#include "core/StorableName.h"

#include "core/Reports.h"
#include "settings/GbkText.h"

namespace {

// The first character (a surrogate pair counts as one) that GBK cannot write.
QString FirstUnencodable(const QString& text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    // A surrogate pair is tested as one character so it is reported whole; a high surrogate at the
    // very end is tested alone.
    const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
    const QString character = text.mid(i, length);
    if (!ToGbk(character))
      return character;
    // Skips the low surrogate just tested.
    i += length - 1;
  }
  return {};
}

}  // namespace

std::optional<QByteArray> NameToGbk(const QString& name, Reports& reports) {
  std::optional<QByteArray> bytes = ToGbk(name);
  if (!bytes) {
    reports.ShowMessage(
        QStringLiteral("名称中的字符“%1”无法保存（设置文件只能保存GBK字符），未作修改。")
            .arg(FirstUnencodable(name)));
  }
  return bytes;
}
