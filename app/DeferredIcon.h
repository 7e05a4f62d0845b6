#pragma once

#include <QIcon>
#include <QString>

// Returns an icon of the image files in folder whose names match nameFilter ("orvix-*.png") that
// lists the folder and reads and decodes the files only when a picture of it is first asked for (a
// window system showing it), and then answers as QIcon's own engine would. Never throws.
QIcon DeferredIcon(const QString& folder, const QString& nameFilter);
