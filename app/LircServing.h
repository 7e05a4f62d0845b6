#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class ControllerSession;

// Serves the lircd socket over session while its port is open: at socketPath, else the default
// place; a socket that cannot be served is told on standard error. Returns what serves it (none
// where the system has no such socket); keep it while the session lives, and destroy it first.
// Never throws but for lack of memory.
std::unique_ptr<QObject> ServeLirc(ControllerSession& session,
                                   const std::optional<QString>& socketPath);
