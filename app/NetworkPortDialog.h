#pragma once

#include <QDialog>

#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

// The small dialog in which the operator types a network port name. OK takes a well-formed name
// only: for any other the dialog stays open with the text and says what is wrong.
class NetworkPortDialog : public QDialog {
  Q_OBJECT

 public:
  // A dialog offering initial in its entry (may be empty). Never throws.
  explicit NetworkPortDialog(const QString& initial, QWidget* parent = nullptr);

  // Returns the name taken by OK, the scheme in lower case; empty before.
  const std::string& Name() const noexcept { return name_; }

  // Closes the dialog with the typed name when it is well formed; otherwise shows why not and
  // keeps the dialog open. Never throws.
  void accept() override;

  QLineEdit* entry = nullptr;
  // Why the last name was refused; hidden while there is nothing to say.
  QLabel* problem = nullptr;
  QPushButton* okButton = nullptr;

 private:
  std::string name_;
};
