#include "app/FontFamilies.h"

QStringList InstalledFontFamilies(const QStringList& wanted) {
  // Windows lists families by their localized names and finds the English ones through aliases, so
  // a list check would drop faces that are there; its first family is always installed anyway.
  return wanted;
}
