/*
 * Converts UTF-8 to wide text, then to the ANSI code page.
 */
#include "cmdline/ConsoleBytes.h"

#include "cmdline/WideText_win.h"
#include "link/WideText_win.h"

std::string ConsoleBytes(const std::string& text) {
  return WideToAnsiText(Utf8ToWide(text));
}
