#include "tests/win/StartInPlace.h"

#include <gtest/gtest.h>

#include <cstring>

// Run with kStartInPlaceOption or kStartInDefaultPlaceOption, the program does what the settings
// store does at start-up and ends; otherwise it runs the tests.
int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], kStartInPlaceOption) == 0)
    return StartInPlace();
  if (argc == 2 && std::strcmp(argv[1], kStartInDefaultPlaceOption) == 0)
    return StartInDefaultPlace();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
