#include "shell/sound_question.h"

#include <string>

#include "common/key_codes.h"
#include "platform/console/console.h"
#include "platform/runtime/runtime.h"
#include "platform/windows/windows.h"
#include "shell/music_control.h"
#include "shell/output_device_chooser.h"
#include "shell/sound_blaster_probe.h"

int16_t YesNoChoice = 1;
KeyCode QuestionKey = 0;
uint16_t FlashStep = 0;
uint16_t DeviceChoice = 0;

namespace {

constexpr int ChoiceRow = 13;
constexpr int YesColumn = 40;
constexpr int NoColumn = 46;

// Only the exact word, as the first argument, counts.
bool SoundBlasterRefused() { return ParamStr(1) == "NOSB"; }

void AskAboutTheCard() {
  OpenBoxWindow(10, 9, 70, 14, 8, 0, 1);
  WriteAtColors(19, 10, 15, 0, "A Soundblaster Was Detected on your system.");
  WriteAtColors(27, 11, 15, 0, "12mhz is Recomended Atleast.");
  WriteAtColors(32, ChoiceRow, 14, 0, "Use It?");
  WriteAtColors(YesColumn, ChoiceRow, 15, 0, " Yes   No ");
  WriteAtColors(YesColumn, ChoiceRow, 15, 1, " Yes ");
  // Enter is the only way on; every other key, and the mouse, does nothing.
  do {
    QuestionKey = ReadKeyOrMouse();
    if (QuestionKey == KeyRight || QuestionKey == KeyLeft || QuestionKey == 'y' || QuestionKey == 'Y' ||
        QuestionKey == 'n' || QuestionKey == 'N')
      HandleYesNoKey();
  } while (QuestionKey != KeyEnter);
  if (YesNoChoice == 1) {
    FlashText(YesColumn, ChoiceRow, " Yes ", FlashStep);
    CurrentDevice = SoundBlasterDevice;
  }
  if (YesNoChoice == 2) {
    FlashText(NoColumn, ChoiceRow, " No ", FlashStep);
    CurrentDevice = NoMusicDevice;
    MusicOn = false;
  }
}

}  // namespace

void FlashText(int column, int row, std::string_view text, uint16_t& step) {
  for (step = 1; step <= 15; ++step) {
    WaitMilliseconds(15);
    WriteAtColors(column, row, step, 1, text);
  }
}

void AskSoundBlaster() {
  MusicOn = true;
  YesNoChoice = 1;
  ClearWindow();
  // The probe runs whatever the argument says; the argument only chooses the screen.
  bool found = (ProbeSoundBlaster() & ProbeFmFound) != 0;
  if (SoundBlasterRefused()) found = false;
  if (found) {
    AskAboutTheCard();
    return;
  }
  ChooseOutputDevice(DeviceChoice);
  // Left with Esc, the chooser chose nothing and the device stays as it was. No Sound leaves
  // MusicOn set here; the start-up turns it off.
  switch (DeviceChoice) {
    case 1:
      CurrentDevice = PcSpeakerDevice;
      break;
    case 2:
      CurrentDevice = SoundBlasterDevice;
      break;
    case 3:
      CurrentDevice = DacOnLpt1Device;
      break;
    case 4:
      CurrentDevice = DisneySoundSourceLpt1Device;
      break;
    case 5:
      CurrentDevice = NoMusicDevice;
      break;
    default:
      break;
  }
}

void DrawYesNo() {
  if (YesNoChoice == 3) YesNoChoice = 1;
  if (YesNoChoice == 0) YesNoChoice = 2;
  WriteAtColors(YesColumn, ChoiceRow, 15, 0, " Yes   No ");
  if (YesNoChoice == 1) WriteAtColors(YesColumn, ChoiceRow, 15, 1, " Yes ");
  if (YesNoChoice == 2) WriteAtColors(NoColumn, ChoiceRow, 15, 1, " No ");
}

void HandleYesNoKey() {
  if (QuestionKey == KeyRight) ++YesNoChoice;
  if (QuestionKey == KeyLeft) --YesNoChoice;
  if (QuestionKey == 'y' || QuestionKey == 'Y') YesNoChoice = 1;
  if (QuestionKey == 'n' || QuestionKey == 'N') YesNoChoice = 2;
  DrawYesNo();
}
