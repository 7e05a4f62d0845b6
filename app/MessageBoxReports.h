#pragma once

#include "core/Reports.h"

#include <memory>

class QMessageBox;

// Reports shown in real modal message boxes, captioned with the application title.
class MessageBoxReports : public Reports {
 public:
  // Boxes captioned title. Never throws.
  explicit MessageBoxReports(QString title) : title_(std::move(title)) {}

  // Both show nothing once Silence was called.
  void ShowException(const QString& message) override;
  void ShowMessage(const QString& text) override;

  // Shows no more boxes: the program is ending, and a box would hold it up. Never throws.
  void Silence() noexcept { silenced_ = true; }

  // Returns the standard error box for message: stop icon, one OK button, ErrorBoxText's text.
  std::unique_ptr<QMessageBox> ErrorBox(const QString& message) const;
  // Returns the plain message box for text: no icon, one "OK" button that Enter and Esc both press,
  // centred on the screen.
  std::unique_ptr<QMessageBox> PlainBox(const QString& text) const;

 private:
  QString title_;
  bool silenced_ = false;
};
