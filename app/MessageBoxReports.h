#pragma once

#include "Reports.h"

// Reports shown in real modal message boxes, captioned with the application title.
class MessageBoxReports : public Reports {
 public:
  // Boxes captioned title. Never throws.
  explicit MessageBoxReports(QString title) : title_(std::move(title)) {}

  void ShowException(const QString& message) override;
  void ShowMessage(const QString& text) override;

 private:
  QString title_;
};
