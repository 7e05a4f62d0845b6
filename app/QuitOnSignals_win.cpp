#include "app/QuitOnSignals.h"

#include <utility>

// A window program on Windows gets no TERM, INT or HUP: closing it is the only way out.
struct QuitOnSignals::Catcher {};

QuitOnSignals::QuitOnSignals(std::function<void()> beforeQuit)
    : beforeQuit_(std::move(beforeQuit)) {}

QuitOnSignals::~QuitOnSignals() = default;

void QuitOnSignals::Quit() {}
