#include "app/FontFamilies.h"

#include <QFontDatabase>

#include <algorithm>

QStringList InstalledFontFamilies(const QStringList& wanted) {
  // A family that is missing makes every font load ask fontconfig for its substitutes (a sort of
  // every installed face) before the next family of the list is taken all the same: left out, the
  // same face is found at once.
  QStringList installed;
  const QStringList families = QFontDatabase::families();
  for (const QString& family : wanted) {
    const bool found = std::any_of(families.begin(), families.end(), [&](const QString& name) {
      // Families with several foundries are listed as "Family [Foundry]".
      const qsizetype foundry = name.indexOf(QLatin1String(" ["));
      return QStringView(name)
                 .left(foundry < 0 ? name.size() : foundry)
                 .compare(family, Qt::CaseInsensitive) == 0;
    });
    if (found)
      installed << family;
  }
  return installed.isEmpty() ? wanted : installed;
}
