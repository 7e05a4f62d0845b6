#pragma once

// The exit statuses of the command-line programs: the BSD sysexits numbers, so that scripts see
// the same status on every system (Windows has no sysexits.h).
enum ExitStatus : int {
  kExitOk = 0,
  kExitUsage = 64,        // the command line was wrong
  kExitDataError = 65,    // the input's data was wrong
  kExitNoInput = 66,      // an input file could not be read
  kExitUnavailable = 69,  // the port or a service could not be had
  kExitOsError = 71,      // the system refused something it should not
  kExitCantCreate = 73,   // an output file could not be made
  kExitIoError = 74,      // reading or writing failed
  kExitNoPermission = 77,
  kExitConfig = 78,  // the settings could not be used
};
