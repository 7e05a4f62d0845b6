#pragma once

#include <QTranslator>

#include <memory>

// Returns the Chinese translation of the toolkit's own texts (standard buttons such as OK and
// Cancel, an edit's context menu) from Qt's installed translations, for installing on the
// application; null when it is not installed. Never throws but for lack of memory.
std::unique_ptr<QTranslator> ChineseToolkitTexts();
