#pragma once

#include <functional>

class QWidget;

// Makes Esc and Ctrl+W, pressed anywhere in window, call close (which must hide or close window).
// Never throws.
void CloseOnEscapeAndCtrlW(QWidget& window, std::function<void()> close);
