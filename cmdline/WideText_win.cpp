/*
 * Converts wide text to the ANSI code page: one call measures, a second fills a string of that
 * size. Empty or oversized input gives an empty string.
 */
#include "cmdline/WideText_win.h"

#include <windows.h>

#include <climits>

std::string WideToAnsiText(std::wstring_view wide) {
  if (wide.empty() || wide.size() > INT_MAX / 4)
    return {};
  const int size = static_cast<int>(wide.size());
  const int length =
      WideCharToMultiByte(CP_ACP, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_ACP, 0, wide.data(), size, bytes.data(), length, nullptr, nullptr);
  return bytes;
}
