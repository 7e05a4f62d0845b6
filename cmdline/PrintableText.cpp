/*
 * Replaces each Qt Other_Control character with '?' in a copy.
 */
#include "cmdline/PrintableText.h"

QString Printable(QString text) {
  for (QChar& c : text) {
    if (c.category() == QChar::Other_Control)
      c = u'?';
  }
  return text;
}
