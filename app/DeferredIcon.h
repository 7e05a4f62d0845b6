#pragma once

#include <QIcon>
#include <QStringList>

// Returns an icon of the image files files that reads and decodes them only when a picture of it
// is first asked for (a window system showing it), and then answers as QIcon's own engine would.
// Never throws.
QIcon DeferredIcon(const QStringList& files);
