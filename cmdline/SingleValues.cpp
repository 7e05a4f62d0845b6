/*
 * Checks the listed options in order and reports the first one given more than once or with an
 * empty value, naming it by its first name.
 */
#include "cmdline/SingleValues.h"

QString SingleValuesProblem(const QCommandLineParser& parser,
                            std::initializer_list<const QCommandLineOption*> options) {
  for (const QCommandLineOption* option : options) {
    const QStringList values = parser.values(*option);
    if (values.size() > 1)
      return QStringLiteral("--%1 given twice").arg(option->names().front());
    if (values.size() == 1 && values.front().isEmpty())
      return QStringLiteral("--%1 needs a value").arg(option->names().front());
  }
  return {};
}
