#pragma once

#include <filesystem>

// Returns where a program that holds the port serves the lircd socket unless told otherwise:
// $XDG_RUNTIME_DIR/orvix/lircd when that variable holds an absolute path, else
// /tmp/orvix-UID/lircd. Never throws but for lack of memory.
std::filesystem::path DefaultLircSocketPath();
