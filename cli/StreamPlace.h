#pragma once

#include <cstdio>
#include <string>

// Returns the file or pipe behind stream as the system names it, for messages; "standard output"
// when the system does not tell. Never throws but for lack of memory.
std::string StreamPlace(std::FILE* stream);
