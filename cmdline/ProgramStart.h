#pragma once

#include <QStringList>

// Readies the process for a run from the command line: a write cut short by a file-size limit or
// by a reader that went away fails with an error the program reports, instead of ending the
// process. Returns the arguments after the program's name, as the user typed them. Never throws
// but for lack of memory.
QStringList StartProgram(int argc, char* argv[]);
