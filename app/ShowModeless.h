#pragma once

class QWidget;

// Shows window without making it modal; when it is shown already, restores it from minimised and
// only brings it to the front, so what was typed there stays. Never throws.
void ShowModeless(QWidget& window);
