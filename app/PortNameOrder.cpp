/*
 * Sorts with a collator for the current locale, ignoring case and with numeric mode off;
 * stable_sort keeps names that compare equal in their given order.
 */
#include "app/PortNameOrder.h"

#include <QCollator>
#include <QLocale>
#include <QString>

#include <algorithm>

std::vector<std::string> SortPortNames(std::vector<std::string> names) {
  QCollator collator{QLocale()};
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  collator.setNumericMode(false);
  std::stable_sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
    return collator.compare(QString::fromStdString(a), QString::fromStdString(b)) < 0;
  });
  return names;
}
