#include "QuitOnSignals.h"

// A window program on Windows gets no TERM, INT or HUP: closing it is the only way out.
QuitOnSignals::QuitOnSignals() = default;

QuitOnSignals::~QuitOnSignals() = default;

void QuitOnSignals::Quit() {}
