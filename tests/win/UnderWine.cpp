#include "tests/win/UnderWine.h"

#include <windows.h>

// Wine's ntdll exports wine_get_version, while Windows' own ntdll does not.
bool RunningUnderWine() {
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}
