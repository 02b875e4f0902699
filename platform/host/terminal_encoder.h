// Turns screen images into the bytes that bring a real terminal from the last image it was sent
// to the next: only the cells that changed, with as few control sequences as will do.
#pragma once

#include <string>
#include <vector>

#include "platform/cp437/cp437.h"
#include "platform/host/screen_image.h"

struct TerminalCapabilities {
  bool TrueColour = true;           // 24-bit SGR colours; otherwise the nearest of 256
  bool SynchronizedOutput = false;  // mode 2026 around a frame
};

class TerminalFrameEncoder {
 public:
  explicit TerminalFrameEncoder(TerminalCapabilities capabilities = {});

  void SetCapabilities(TerminalCapabilities capabilities);
  // The terminal's size. The 80 x 25 screen is centred in a larger terminal; a smaller one shows
  // a centred notice asking for more room instead. Either way the next frame repaints.
  void SetTerminalSize(int columns, int rows);
  // The next frame repaints every cell (after a resize, a SIGCONT, or anything else that may
  // have spoiled the terminal's contents).
  void Invalidate();

  // The bytes for this frame; empty when nothing visible changed since the last frame.
  std::string EncodeFrame(const ScreenImage& image);

  bool TerminalTooSmall() const;

  // The image as lines for the terminal's own screen, where it stays after the host has left the
  // alternate screen: each row from the left edge with its colours, down to the last row with
  // something on it or to the cursor (where DOS's prompt came), the cursor left at the start of
  // the line after them. Nothing for a blank screen, nor for a terminal narrower than the screen.
  std::string EncodeLastingPicture(const ScreenImage& image) const;

 private:
  struct Impl;
  TerminalCapabilities Capabilities;
  int TerminalColumns = 80;
  int TerminalRows = 25;
  bool Valid = false;
  ScreenImage Last{};
  // What the terminal's pen and cursor are after the last frame.
  RgbColour PenForeground{};
  RgbColour PenBackground{};
  bool PenKnown = false;
  int CursorColumn = -1;
  int CursorRow = -1;
  // The shape last set (Underline or Block) and, apart from it, whether the cursor is shown.
  CursorStyle LastCursorStyle = CursorStyle::Block;
  bool CursorStyleKnown = false;
  bool CursorShown = false;
  bool CursorShownKnown = false;
};

// What the notice of a terminal too small says: what is needed, and the sentences that say how
// to make the room.
std::string TerminalNoticeText(int columns, int rows);
std::vector<std::string> TerminalNoticeAdvice(int columns, int rows);

// What the terminal is told when the host takes it over (alternate screen, mouse reporting when
// the pointer is to reach the programs, bracketed paste, no autowrap, a query for synchronized
// output) and when it gives it back.
std::string TerminalEnterSequence(bool mouse = true);
std::string TerminalLeaveSequence(bool mouse = true);
