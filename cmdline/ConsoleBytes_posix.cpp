/*
 * Passes UTF-8 through unchanged, as POSIX streams take it.
 */
#include "cmdline/ConsoleBytes.h"

std::string ConsoleBytes(const std::string& text) {
  return text;
}
