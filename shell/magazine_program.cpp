// MAGSHELL's program entry.
#include "platform/runtime/runtime.h"
#include "shell/magazine_main.h"

// If RunProgram returns, main ends without a return statement, giving 0.
int main(int argc, char** argv) { RunProgram(argc, argv, MagazineMain); }
