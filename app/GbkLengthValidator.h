#pragma once

#include <QValidator>

// Accepts texts that take at most maxBytes bytes in GBK, so that a stored name reads back whole.
class GbkLengthValidator : public QValidator {
 public:
  // A validator for at most maxBytes GBK bytes. Never throws.
  explicit GbkLengthValidator(qsizetype maxBytes, QObject* parent = nullptr)
      : QValidator(parent), maxBytes_(maxBytes) {}

  // Returns Invalid when input takes more than maxBytes GBK bytes, else Acceptable.
  State validate(QString& input, int& pos) const override;

 private:
  qsizetype maxBytes_;
};
