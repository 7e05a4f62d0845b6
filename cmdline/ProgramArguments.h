#pragma once

#include <string>
#include <vector>

// Readies the process for a run from the command line: a write cut short by a file-size limit or
// by a reader that went away fails with an error the program reports, instead of ending the
// process. Returns the arguments after the program's name, as the user typed them, in UTF-8 (on
// POSIX bytes that are not UTF-8 show as U+FFFD, as Qt reads them). Never throws but for lack of
// memory.
std::vector<std::string> StartProgramUtf8(int argc, char* argv[]);
