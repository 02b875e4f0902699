// A machine in the test process itself, on the turbo clock and without a host loop, for unit
// tests that drive modules directly: keys go in through the keyboard hardware, the screen is
// read from video memory.
#pragma once

#include <cstdlib>
#include <string>

#include "platform/machine/machine.h"

class TestMachine {
 public:
  TestMachine() {
    MachineSettings settings;
    settings.TurboClock = true;
    PowerOnMachine(settings);
    Machine().Mouse.Present = 1;
    setenv(MachineEnvironmentVariable, std::to_string(MachineDescriptor()).c_str(), 1);
  }
  ~TestMachine() {
    DetachMachine();
    unsetenv(MachineEnvironmentVariable);
  }
  TestMachine(const TestMachine&) = delete;
  TestMachine& operator=(const TestMachine&) = delete;

  // The characters of one screen row (1-based), as stored.
  static std::string RowText(int row) {
    std::string text;
    for (int column = 0; column < ScreenColumns; ++column)
      text += static_cast<char>(Machine().Display.Cells[(row - 1) * ScreenColumns + column].Character);
    return text;
  }
  static const VideoCell& Cell(int column, int row) {
    return Machine().Display.Cells[(row - 1) * ScreenColumns + (column - 1)];
  }
};
