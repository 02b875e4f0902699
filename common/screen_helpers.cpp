/*
 * Draws an animated key prompt through the console layer, sets the cursor shape and video mode
 * through the BIOS, and fades the palette through the DAC ports. The prompt runs on timed waits,
 * while the fade is paced by the vertical retrace and rereads its levels from the DAC at each
 * step.
 */
#include "common/screen_helpers.h"

#include <string_view>

#include "platform/bios/video_bios.h"
#include "platform/console/console.h"
#include "platform/ports/ports.h"

namespace {

struct PromptPiece {
  int Colour;
  std::string_view Text;
};

constexpr PromptPiece PromptPieces[] = {{1, "Press a"}, {9, "ny key "}, {3, "to contin"}, {11, "ue..."}};

// Blanks in Characters overwrite what the previous step left, so nothing is cleared between steps.
struct FigureStep {
  int Column;
  int Colour;
  std::string_view Characters;
};

// The two figures beside the prompt: the left one a block that walks right by half cells and
// back, the right one its mirror image; each pair of steps shares a colour.
constexpr FigureStep FigureSteps[] = {
    {21, 1, "\xDB"},         {52, 1, "   \xDB"},     {21, 9, "\xDE\xDD"},     {52, 9, "  \xDE\xDD"},
    {21, 3, " \xDB"},        {52, 3, "  \xDB "},     {21, 11, " \xDE\xDD"},   {52, 11, " \xDE\xDD "},
    {21, 15, "  \xDB"},      {52, 15, " \xDB "},     {21, 15, "  \xDB"},      {52, 15, " \xDB"},
    {21, 11, " \xDE\xDD "},  {52, 11, " \xDE\xDD"},  {21, 3, " \xDB "},       {52, 3, "  \xDB"},
    {21, 9, "\xDE\xDD "},    {52, 9, "  \xDE\xDD"},  {21, 1, "\xDB "},        {52, 1, "   \xDB"},
};

constexpr int PromptStepWaitMilliseconds = 20;

void WaitForRetraceStartAndEnd() {
  // Bit 3 is set during vertical retrace; a call made inside one passes this loop at once and
  // waits only for its end.
  while ((PortIn(InputStatusPort) & 0x08) == 0) {
  }
  while ((PortIn(InputStatusPort) & 0x08) != 0) {
  }
}

uint8_t FadeBuffer[768];

}  // namespace

void PressAnyKey() {
  HideCursor();
  MoveCursor(25, 25);
  for (const PromptPiece& piece : PromptPieces) {
    SetTextColor(piece.Colour);
    WriteText(piece.Text);
  }
  for (;;) {
    if (KeyWaiting()) return;
    for (const FigureStep& step : FigureSteps) {
      MoveCursor(step.Column, 25);
      WaitMilliseconds(PromptStepWaitMilliseconds);
      SetTextColor(step.Colour);
      WaitMilliseconds(PromptStepWaitMilliseconds);
      WriteText(step.Characters);
      WaitMilliseconds(PromptStepWaitMilliseconds);
      // Polling after each step bounds the delay to about three waits, 60 ms, instead of a whole
      // cycle.
      if (KeyWaiting()) return;
    }
  }
}

void HideCursor() { BiosSetCursorShape(0x20, 0x00); }

void ShowCursor() { BiosSetCursorShape(6, 7); }

void SetVideoMode(uint8_t mode) { BiosSetVideoMode(mode); }

void FadeOutPalette() {
  // DAC levels are 6-bit, so even 63 reaches 0 within 64 steps.
  for (int step = 0; step < 64; ++step) {
    WaitForRetraceStartAndEnd();
    // The index is set once; the DAC advances it after every three data accesses.
    PortOut(DacReadIndexPort, 0);
    for (uint8_t& value : FadeBuffer) value = PortIn(DacDataPort);
    for (uint8_t& value : FadeBuffer)
      if (value != 0) --value;
    WaitForRetraceStartAndEnd();
    PortOut(DacWriteIndexPort, 0);
    for (uint8_t value : FadeBuffer) PortOut(DacDataPort, value);
  }
}
