#pragma once

#include "cli/SendNames.h"

#include <filesystem>
#include <memory>

// The names module: the part of orvix-send that needs Qt, in a library of its own, so that a run
// without names loads no Qt. It exports one function, kSendNamesEntry, of type SendNamesEntry,
// which returns the names of settingsFile (formerFile, when not empty, read while it is missing),
// to be deleted by the caller; never throws but for lack of memory.
inline constexpr char kSendNamesEntry[] = "OrvixSendNamesFor";
using SendNamesEntry = SendNames* (*)(const std::filesystem::path& settingsFile,
                                      const std::filesystem::path& formerFile);

// Returns the names of settingsFile (formerFile as above) from the names module at its place
// beside the running executable, loaded once and kept to the end of the process. Throws
// std::runtime_error, saying why, when the module does not load.
std::unique_ptr<SendNames> LoadSendNames(const std::filesystem::path& settingsFile,
                                         const std::filesystem::path& formerFile);
