#include "tests/fuzz/run_error_trap.h"

// void RunError(int errorNumber, const char* file, int line), as the linker names it. The real
// one is named too, so that a change of its signature breaks the link of the fuzz targets
// rather than letting a run-time error end the fuzzer unnoticed.
extern "C" [[noreturn]] void __real__Z8RunErroriPKci(int errorNumber, const char* file, int line);
extern "C" [[noreturn]] void __wrap__Z8RunErroriPKci(int errorNumber, const char*, int) {
  throw RunErrorTrapped{errorNumber};
}
void (*RealRunErrorNamedForTheLink)(int, const char*, int) = __real__Z8RunErroriPKci;
