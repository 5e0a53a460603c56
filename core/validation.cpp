/*
 * Prints the failed check to stderr, flushes it, then aborts.
 */
#include "core/validation.h"

#include <cstdio>
#include <cstdlib>

void validationFailed(const char* what) {
  std::fprintf(stderr, "kestrelle: validation failed: %s\n", what);
  std::fflush(stderr);
  std::abort();
}
