#pragma once

#include "core/Reports.h"

#include <QString>
#include <QStringList>

// Reports that record what the operator would have seen instead of showing modal boxes.
class RecordingReports : public Reports {
 public:
  // Records the standard error box's text ("error: " + the text with its full stop).
  void ShowException(const QString& message) override {
    shown << QStringLiteral("error: ") + ErrorBoxText(message);
  }
  // Records the plain message box's text ("message: " + text).
  void ShowMessage(const QString& text) override { shown << QStringLiteral("message: ") + text; }

  // Every box in the order shown.
  QStringList shown;
};
