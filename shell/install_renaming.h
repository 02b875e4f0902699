// The twelve viewer programs under their delivered names and their program names: installed
// behind a short screen at every start, given back at every orderly end.
#pragma once

#include <array>
#include <string_view>

struct InstallRenamePair {
  std::string_view DeliveredName;
  std::string_view ProgramName;
};

extern const std::array<InstallRenamePair, 12> InstallRenameTable;

// The install screen and the renames to the program names; ends in a clean text mode 3.
void InstallChildPrograms();
// Palette entry 7 from 59 down to 1, 30 ms a step.
void FadeTextColor();
// The twelve renames back.
void RestoreChildPrograms();
// An exit procedure: when the machine is powered off (the terminal closed, a signal) while the
// programs carry their program names, they get their delivered names back, as at a quit, so
// that the next start finds them. A run-time error or Ctrl-Break leaves them as they are.
void RestoreChildProgramsAtPowerOff();
// The closing screen, the renames back, a blank screen, the music off, exit code 0.
[[noreturn]] void QuitMagazine();
