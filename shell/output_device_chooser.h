// The output-device chooser of the start-up, shown when no Sound Blaster was taken: a window
// that says none was found and offers five outputs by number.
#pragma once

#include <cstdint>

// Runs the chooser until Enter, which writes the entry (1..5) into result, or Esc, which leaves
// it as it was.
void ChooseOutputDevice(uint16_t& result);
// The five numbered entries in normal colours.
void DrawDeviceList();
// The list again, with the current entry's label highlighted.
void HighlightDevice();
