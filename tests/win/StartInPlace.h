#pragma once

#include <string>

// The option that makes the test program start the way the settings store does, then end.
inline constexpr char kStartInPlaceOption[] = "--start-in-place";

// The option that makes the test program start in the place the programs choose, then end.
inline constexpr char kStartInDefaultPlaceOption[] = "--start-in-default-place";

// The settings bytes that a start in place writes: a GBK section and value.
inline const std::string kStartInPlaceSettings = "[IR\xCD\xA8\xB5\xC0]\r\n0=\xB5\xE7\xCA\xD3\r\n";

// Finds this executable's own folder, makes "Save" beside it and writes kStartInPlaceSettings into
// the settings file there; returns 0, or 1 when the write was refused.
int StartInPlace();

// Works out the settings place as the programs do, makes its folders and writes
// kStartInPlaceSettings into the settings file there; returns 0, or 1 when the write was refused.
int StartInDefaultPlace();
