/*
 * On Windows, ToHolderOf finds no holder: it always returns null.
 */
#include "cli/LircSocketSend.h"

std::unique_ptr<LircSocketSend> LircSocketSend::ToHolderOf(
    const std::string&, const std::optional<std::filesystem::path>&) {
  return nullptr;
}
