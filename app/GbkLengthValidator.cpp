#include "GbkLengthValidator.h"

#include "GbkText.h"

QValidator::State GbkLengthValidator::validate(QString& input, int&) const {
  return GbkLength(input) > maxBytes_ ? Invalid : Acceptable;
}
