#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>

#include <initializer_list>

// Returns why options do not each have at most one non-empty value in parser ("--port given
// twice", "--port needs a value"), or an empty text when they do. Never throws but for lack of
// memory.
QString SingleValuesProblem(const QCommandLineParser& parser,
                            std::initializer_list<const QCommandLineOption*> options);
