#pragma once

#include <QString>

#include <string>
#include <variant>

// Checks a network port name the operator typed: "tcp://HOST:PORT" or "rfc2217://HOST:PORT".
// Returns the name to use (blanks around it dropped, the scheme in lower case) or, for a name that
// is not well formed, why, in the operator's words (a QString). Never throws but for lack of
// memory.
std::variant<std::string, QString> CheckTypedPortName(const QString& typed);
