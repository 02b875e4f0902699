/*
 * Prints a failed check's place, condition and detail to stderr, then aborts the process.
 */
#include <cstdio>
#include <cstdlib>

#include "tests/fuzz/fuzz_input.h"

void FuzzCheckFailed(const char* file, int line, const char* condition, const std::string& detail) {
  std::fprintf(stderr, "%s:%d: check failed: %s\n%s\n", file, line, condition, detail.c_str());
  std::fflush(stderr);
  std::abort();
}
