#pragma once

#include <QString>

#include <filesystem>

// The two ways anything reaches the operator. Both are modal: a call returns when the box closes.
class Reports {
 public:
  virtual ~Reports() = default;

  // Shows an exception's message in the standard error box (stop icon, one OK button), with the
  // full stop of ErrorBoxText. Never throws.
  virtual void ShowException(const QString& message) = 0;

  // Shows text in the plain message box (no icon, one "OK" button). Never throws.
  virtual void ShowMessage(const QString& text) = 0;
};

// Returns the application title for an executable path: its file name (its bytes decoded as file
// names are) cut before its first ".", the first character kept and every following one in lower
// case ("PANEL.EXE" -> "Panel").
QString ApplicationTitle(const std::filesystem::path& executablePath);

// Returns message with "." appended when it is not empty and its last character's code is greater
// than that of "." ("Port Not Open" -> "Port Not Open.", "... (Error: 5)" unchanged).
QString ErrorBoxText(const QString& message);
