#pragma once

class QMargins;
class QPoint;
class QWidget;

// Gives window the program's look: button-face background, the small interface font (with a CJK
// face behind it) and the window icon. Never throws.
void ApplyWindowLook(QWidget& window);

// Moves window's inside (the window without its frame) to insideTopLeft. Never throws.
void PlaceInside(QWidget& window, const QPoint& insideTopLeft);

// Moves window so that its frame (its size and the frame margins frame) is centred on its screen's
// available area. Never throws.
void CentreOnScreen(QWidget& window, const QMargins& frame);

// Centres window's frame on its screen when it is first shown and again once it is framed.
// Never throws.
void CentreWhenShown(QWidget& window);
