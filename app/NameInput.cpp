/*
 * Caps an edit twice: a validator stops typing at the cap, and a paste check refuses over-long
 * pastes.
 */
#include "app/NameInput.h"

#include "app/GbkLengthValidator.h"
#include "app/LongPasteCheck.h"

#include <QLineEdit>

void LimitToStorableNames(QLineEdit& edit, Reports& reports) {
  edit.setValidator(new GbkLengthValidator(kMaxNameBytes, &edit));
  new LongPasteCheck(edit, kMaxNameBytes, reports);
}
