#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class QLineEdit;
class Reports;

// Longest name in GBK bytes that the settings file gives back whole.
inline constexpr qsizetype kMaxNameBytes = 2047;

// Returns name as GBK bytes; when a character of it cannot be written in GBK, shows which in the
// plain message box and returns nothing. Never throws.
std::optional<QByteArray> NameToGbk(const QString& name, Reports& reports);

// Limits edit to names of at most kMaxNameBytes GBK bytes: typing stops silently at the cap, a
// paste that would pass it is refused and reported to reports (which must outlive edit). Never
// throws.
void LimitToStorableNames(QLineEdit& edit, Reports& reports);
