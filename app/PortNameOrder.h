#pragma once

#include <string>
#include <vector>

// Returns names sorted without regard to letter case in the user's locale, digits compared as
// text (COM10 before COM2); equal names keep their order and duplicates stay. Never throws but for
// lack of memory.
std::vector<std::string> SortPortNames(std::vector<std::string> names);
