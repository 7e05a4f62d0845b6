#pragma once

// Returns whether this program runs under Wine rather than Windows (Wine's ntdll names its
// version); never throws.
bool RunningUnderWine();
