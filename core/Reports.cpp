/*
 * Derives the window title from the executable's name and adds the error box's full stop.
 */
#include "core/Reports.h"

#include "settings/PathText.h"

QString ApplicationTitle(const std::filesystem::path& executablePath) {
  QString name = PathToText(executablePath.filename());
  name.truncate(name.indexOf(u'.') < 0 ? name.size() : name.indexOf(u'.'));
  if (name.isEmpty())
    return name;
  return name.left(1) + name.mid(1).toLower();
}

QString ErrorBoxText(const QString& message) {
  // Code units compare: "." is 0x2E, so letters get a stop but ")" (0x29) does not.
  if (!message.isEmpty() && message.back() > u'.')
    return message + u'.';
  return message;
}
