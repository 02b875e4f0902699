/*
 * Runs a list of five outputs in a loop: a key changes DeviceSelection, HighlightDevice brings it
 * back into 1 to 5 and repaints, and Enter hands the number to the caller. Selection and key live
 * at file scope, so the drawing functions take no arguments and show whatever was set last. The
 * labels are filled at each opening, before the first draw indexes them.
 */
#include "shell/output_device_chooser.h"

#include <array>
#include <string>

#include "common/key_codes.h"
#include "platform/console/console.h"
#include "platform/windows/windows.h"
#include "shell/sound_question.h"
#include "shell/string_helpers.h"

namespace {

// The chooser's own labels, in its own order (the sound dialog names the devices otherwise).
std::array<std::string, 5> OutputDeviceNameTable;
uint16_t DeviceSelection = 1;  // 0 and 6 only until HighlightDevice wraps them
KeyCode ChooserKey = 0;
uint16_t RowCounter = 0;

constexpr int LabelColumn = 27;
constexpr int NumberColumn = 24;
constexpr int FirstEntryRow = 11;

void FillOutputDeviceNames() {
  OutputDeviceNameTable = {
      "Pc Speaker (Not Recomended)", "Soundblaster (Not Detected)", "D/A Converter on LPT1      ",
      "Disney Sound Source (LPT1) ", "No Sound                   ",
  };
}

}  // namespace

void ChooseOutputDevice(uint16_t& result) {
  FillOutputDeviceNames();
  ClearWindow();
  DeviceSelection = 1;
  OpenBoxWindow(10, 6, 70, 17, 8, 0, 1);
  WriteAtColors(17, 7, 15, 0, "A Soundblaster was NOT detected on your system.");
  WriteAtColors(33, 9, 14, 0, "Output Device");
  DrawDeviceList();
  HighlightDevice();
  for (;;) {
    ChooserKey = ReadKeyOrMouse();
    if (ChooserKey == KeyRight) ++DeviceSelection;
    // From entry 1 this gives 0, which HighlightDevice turns into 5 before the number serves as an
    // index again.
    if (ChooserKey == KeyLeft) --DeviceSelection;
    if (ChooserKey == KeyUp) --DeviceSelection;
    if (ChooserKey == KeyDown) ++DeviceSelection;
    // A number only highlights its entry; Enter chooses.
    if (ChooserKey >= '1' && ChooserKey <= '5') DeviceSelection = static_cast<uint16_t>(ChooserKey - '0');
    if (ChooserKey == KeyEnter) {
      FlashText(LabelColumn, FirstEntryRow - 1 + DeviceSelection, OutputDeviceNameTable[DeviceSelection - 1], RowCounter);
      // A position in this list, not a device code: 2 is the Soundblaster here but the D/A
      // converter in the sound dialog.
      result = DeviceSelection;
      return;
    }
    // Every other key redraws, also one that changed nothing.
    HighlightDevice();
    if (ChooserKey == KeyEscape) return;
  }
}

void DrawDeviceList() {
  for (RowCounter = 1; RowCounter <= 5; ++RowCounter)
    WriteAtColors(NumberColumn, FirstEntryRow - 1 + RowCounter, 15, 0,
                  NumberToText(RowCounter) + ". " + OutputDeviceNameTable[RowCounter - 1]);
}

void HighlightDevice() {
  if (DeviceSelection == 6) DeviceSelection = 1;
  if (DeviceSelection == 0) DeviceSelection = 5;
  DrawDeviceList();
  // Painted over the freshly drawn plain list, which removes the former highlight; entry 3 lands
  // on row 11 - 1 + 3 = 13.
  WriteAtColors(LabelColumn, FirstEntryRow - 1 + DeviceSelection, 15, 1, OutputDeviceNameTable[DeviceSelection - 1]);
}
