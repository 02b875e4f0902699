// A rename that takes a fifth of a second, for the tests of an end that comes while the shell
// renames: put before the C library with LD_PRELOAD.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned int flags) {
  static int (*real)(int, const char*, int, const char*, unsigned int) = NULL;
  if (real == NULL) {
    void* symbol = dlsym(RTLD_NEXT, "renameat2");
    memcpy(&real, &symbol, sizeof real);  // ISO C has no cast from an object to a function
  }
  usleep(200000);
  return real(fromFolder, from, toFolder, to, flags);
}
