/*
 * Lists port names in a fixed drop-down tied to a TComPort, and Choose hands the chosen name to
 * the port.
 */
#include "TComComboBox.h"

#include "TComPort.h"

TComComboBox::TComComboBox(TComPort& port, const std::vector<std::string>& names, QWidget* parent)
    : QComboBox(parent), port_(port) {
  setEditable(false);
  for (const std::string& name : names)
    addItem(QString::fromStdString(name));
  // Matches the port's name ignoring case; no match leaves nothing selected.
  setCurrentIndex(findText(QString::fromStdString(port_.Port()), Qt::MatchFixedString));
  connect(this, &QComboBox::currentIndexChanged, this, &TComComboBox::Chosen);
}

void TComComboBox::Choose() {
  if (currentIndex() < 0)
    return;
  port_.SetPort(currentText().toStdString());
}
