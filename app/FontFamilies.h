#pragma once

#include <QStringList>

// Returns the families of wanted, in order, that the font lookup will find on this system; all of
// wanted when it finds none of them, so that the system's own substitute stays the one chosen.
// Never throws but for lack of memory.
QStringList InstalledFontFamilies(const QStringList& wanted);
