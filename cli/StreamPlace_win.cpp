/*
 * Reports every stream on Windows as "standard output".
 */
#include "cli/StreamPlace.h"

std::string StreamPlace(std::FILE*) {
  return "standard output";
}
