// For the targets whose code ends the program with a run-time error on bad input: the link
// sends every call of RunError from outside the run-time to a throw of RunErrorTrapped, so that
// one input's error ends that input and not the fuzzer. The run-time itself never runs.
#pragma once

struct RunErrorTrapped {
  int ErrorNumber;
};
