#pragma once

#include "core/Reports.h"

// Reports for a program without a display: each message is a line on standard error.
class StderrReports : public Reports {
 public:
  // Prints "orvixd: " + the message with its full stop. Never throws.
  void ShowException(const QString& message) override;
  // Prints "orvixd: " + text. Never throws.
  void ShowMessage(const QString& text) override;
};
