/*
 * Fills the start-up inputs for the running process with its executable's path.
 */
#include "StartupInputs.h"

#include "ExecutablePath.h"

StartupInputs StartupInputsOfThisProcess() {
  StartupInputs inputs;
  inputs.executablePath = RunningExecutablePath();
  return inputs;
}
