// A program of the test suite that plays the way MAGSHELL does, so that the rig can listen to the
// music through a child program and a slide back and then end it each way MAGSHELL can end: it
// starts SONG.MOD with StartSong on the D/A converter, runs PROBE.EXE (which waits for a key),
// slides its stored screen back, writes "ready", waits for a key and ends as its argument says.
#include <string>

#include "platform/console/console.h"
#include "platform/dos/dos.h"
#include "platform/music/music.h"
#include "platform/runtime/runtime.h"
#include "platform/windows/windows.h"
#include "shell/music_control.h"

namespace {

void StopMusicAtExit() { StopModule(); }

void MusicProgramMain() {
  std::string end = ParamStr(1);
  InitConsole();
  InitFastScreen();
  AddExitProcedure(StopMusicAtExit);
  CurrentDevice = DacOnLpt1Device;
  MixRate = 10000;
  ChannelVolume = 255;
  SongFile = "SONG.MOD";
  StartSong();
  WriteText("playing ");
  CreateScreenBuffer(1, 25);
  CaptureScreen(1);
  DosExecute("PROBE.EXE", "key");
  WipeInScreen(1, 1);
  WriteText("ready");
  ReadRawKey();
  if (end == "error") RunError(100);
  StopModule();
  if (end == "reboot") JumpToResetEntry();
  Halt(0);
}

}  // namespace

int main(int argc, char** argv) { RunProgram(argc, argv, MusicProgramMain); }
