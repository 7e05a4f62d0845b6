#include "NameInput.h"

#include "GbkLengthValidator.h"
#include "LongPasteCheck.h"

#include <QLineEdit>

void LimitToStorableNames(QLineEdit& edit, Reports& reports) {
  edit.setValidator(new GbkLengthValidator(kMaxNameBytes, &edit));
  new LongPasteCheck(edit, kMaxNameBytes, reports);
}
