#include "shell/install_renaming.h"

#include <string>

#include "common/screen_helpers.h"
#include "platform/bios/video_bios.h"
#include "platform/console/console.h"
#include "platform/dos/dos.h"
#include "platform/music/music.h"
#include "platform/ports/ports.h"
#include "platform/runtime/runtime.h"
#include "platform/windows/windows.h"
#include "shell/child_program.h"

const std::array<InstallRenamePair, 12> InstallRenameTable{{
    {"TOLPEX1.DAT", "VUNO.EXE"},
    {"TOLPEX2.DAT", "VUNO2.EXE"},
    {"TOLPEX3.DAT", "VUNO3.EXE"},
    {"TOLPEX4.DAT", "NEWKRV.EXE"},
    {"TOLPEX5.DAT", "VUNO4.EXE"},
    {"TOLPEX6.DAT", "VUNO5.EXE"},
    {"TOLPEX7.DAT", "VUNO6.EXE"},
    {"TOLPEX8.DAT", "VUNO7.EXE"},
    {"TOLPEX9.DAT", "VUNO8.EXE"},
    {"TOLPEX10.DAT", "VUNO9.EXE"},
    {"TOLPEX11.DAT", "VUNO10.EXE"},
    {"TOLPEX12.DAT", "KRVVIEW.EXE"},
}};

namespace {

constexpr uint8_t LightGreyEntry = 7;

// From the install renames until the renames back begin.
bool ProgramNamesTaken = false;

void SetLightGrey(int intensity) {
  PortOut(DacWriteIndexPort, LightGreyEntry);
  for (int component = 0; component < 3; ++component) PortOut(DacDataPort, static_cast<uint8_t>(intensity));
}

// Each rename is tested at once; the ones done before a failure stay done.
void RenameOrFail(std::string_view from, std::string_view to) {
  int error = DosRename(std::string(from), std::string(to));
  if (error != DosSuccess) RunError(error);
}

}  // namespace

void InstallChildPrograms() {
  SetTextColor(7);
  SetBackgroundColor(0);
  ClearWindow();
  for (int i = 1; i <= 59; ++i) SetLightGrey(60 - i);
  for (int i = 1; i <= 59; ++i) {
    if (i == 15) {
      MoveCursor(25, 12);
      WriteText("Setting Up Velmarquist Issue #1");
    }
    // The bytes written are i + 60; the DAC keeps their low six bits, so the intensity runs 61,
    // 62, 63, then 0 up to 55, and the text rises from the dark once it is written.
    SetLightGrey(i + 60);
    WaitMilliseconds(40);
  }
  for (const InstallRenamePair& pair : InstallRenameTable) RenameOrFail(pair.DeliveredName, pair.ProgramName);
  ProgramNamesTaken = true;
  FadeTextColor();
  ClearWindow();
  ClearWindow();
  SetVideoMode(3);
}

void FadeTextColor() {
  for (int i = 1; i <= 59; ++i) {
    SetLightGrey(60 - i);
    WaitMilliseconds(30);
  }
}

void RestoreChildPrograms() {
  ProgramNamesTaken = false;
  for (const InstallRenamePair& pair : InstallRenameTable) RenameOrFail(pair.ProgramName, pair.DeliveredName);
}

void RestoreChildProgramsAtPowerOff() {
  if (!ProgramNamesTaken || HowTheProgramEnds() != ProgramEnd::PowerOff) return;
  ProgramNamesTaken = false;
  // No error ends an exit procedure: what cannot be renamed stays as it is.
  for (const InstallRenamePair& pair : InstallRenameTable)
    DosRename(std::string(pair.ProgramName), std::string(pair.DeliveredName));
}

void QuitMagazine() {
  RunChildProgram("NEWKRV.EXE", DigitArgument('9'));
  RestoreChildPrograms();
  ClearArea(1, 1, 80, 25, 15, 0);
  MoveCursor(1, 1);
  StopModule();
  ShowCursor();
  Halt(0);
}
