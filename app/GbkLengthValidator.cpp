/*
 * Rejects outright, without trimming, any text whose GBK encoding exceeds maxBytes_.
 */
#include "app/GbkLengthValidator.h"

#include "settings/GbkText.h"

QValidator::State GbkLengthValidator::validate(QString& input, int&) const {
  return GbkLength(input) > maxBytes_ ? Invalid : Acceptable;
}
