#include "SavePlace.h"

#include <QDir>
#include <QFileInfo>

namespace {

bool IsSeparator(QChar c) {
#ifdef Q_OS_WIN
  return c == u'/' || c == u'\\' || c == u':';
#else
  return c == u'/';
#endif
}

}  // namespace

QString ExecutableDirectory(const QString& executablePath) {
  // On QString characters, so the second byte of a GBK character is never taken for a separator.
  for (qsizetype i = executablePath.size(); i > 0; --i) {
    if (IsSeparator(executablePath[i - 1]))
      return executablePath.first(i);
  }
  return {};
}

QString SaveDirFor(const QString& executablePath) {
  return ExecutableDirectory(executablePath) + QStringLiteral("Save");
}

QString SettingsFileFor(const QString& saveDir) {
  return saveDir + QStringLiteral("IRpatch.ini");
}

void CreateDirectoryIfMissing(const QString& dir) {
  if (QFileInfo(dir).isDir())
    return;
  // A plain file of that name or a refused mkdir leaves things as they are, silently.
  QDir().mkdir(dir);
}
