#include "app/ToolkitTexts.h"

#include <QLibraryInfo>

std::unique_ptr<QTranslator> ChineseToolkitTexts() {
  // The program's own texts are Chinese whatever the locale, so the toolkit's are too.
  auto translator = std::make_unique<QTranslator>();
  if (!translator->load(QStringLiteral("qtbase_zh_CN"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    return nullptr;
  }
  return translator;
}
