#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class Reports;

// Longest name in GBK bytes that the settings file gives back whole.
inline constexpr qsizetype kMaxNameBytes = 2047;

// Returns name as GBK bytes; when a character of it cannot be written in GBK, shows which in the
// plain message box and returns nothing. Never throws.
std::optional<QByteArray> NameToGbk(const QString& name, Reports& reports);
