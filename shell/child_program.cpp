#include "shell/child_program.h"

#include "platform/dos/dos.h"
#include "platform/runtime/runtime.h"

namespace {
// The DOS error of the last start; kept as the shell keeps it, and never read.
int LastStartError = 0;
}  // namespace

void RunChildProgram(const std::string& name, const ChildArgument& argument) {
  ExchangeRuntimeVectors();
  LastStartError = DosExecute(name, argument.Text);
  ExchangeRuntimeVectors();
  (void)LastStartError;
}
