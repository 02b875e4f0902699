#include "platform/host/terminal_encoder.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Frames of up to this many cells go out without the synchronized-output brackets and without
// hiding the cursor: a terminal cannot show them half drawn in any way one could see.
constexpr int SmallFrameCells = 8;

constexpr std::string_view Csi = "\x1b[";

// The glyphs of the 256 codes, with their lengths, looked up once.
const std::array<std::string_view, 256>& Glyphs() {
  static const std::array<std::string_view, 256> glyphs = [] {
    std::array<std::string_view, 256> table{};
    for (int code = 0; code < 256; ++code) table[code] = Cp437ToUtf8(static_cast<uint8_t>(code));
    return table;
  }();
  return glyphs;
}

int DigitCount(int value) {
  int digits = 1;
  while (value >= 10) value /= 10, ++digits;
  return digits;
}

void AppendNumber(std::string& out, int value) {
  char digits[12];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value > 0);
  while (count > 0) out += digits[--count];
}

// The xterm palette above the sixteen themable colours: a 6 x 6 x 6 cube and 24 greys.
constexpr uint8_t CubeLevels[6] = {0, 95, 135, 175, 215, 255};

constexpr int Square(int value) { return value * value; }

int NearestCubeStep(int value) {
  int best = 0;
  for (int step = 1; step < 6; ++step)
    if (Square(value - CubeLevels[step]) < Square(value - CubeLevels[best])) best = step;
  return best;
}

uint8_t NearestPaletteIndex(RgbColour colour) {
  int red = NearestCubeStep(colour.Red);
  int green = NearestCubeStep(colour.Green);
  int blue = NearestCubeStep(colour.Blue);
  int cubeDistance = Square(colour.Red - CubeLevels[red]) + Square(colour.Green - CubeLevels[green]) +
                     Square(colour.Blue - CubeLevels[blue]);
  // The sum of squares to a grey is smallest for the grey nearest the mean of the three.
  int sum = colour.Red + colour.Green + colour.Blue;
  int grey = (sum - 24 + 15) / 30;
  grey = grey < 0 ? 0 : (grey > 23 ? 23 : grey);
  int bestGrey = grey;
  int greyDistance = 1 << 30;
  for (int candidate = grey - 1; candidate <= grey + 1; ++candidate) {
    if (candidate < 0 || candidate > 23) continue;
    int level = 8 + 10 * candidate;
    int distance = Square(colour.Red - level) + Square(colour.Green - level) + Square(colour.Blue - level);
    if (distance < greyDistance) greyDistance = distance, bestGrey = candidate;
  }
  if (greyDistance < cubeDistance) return static_cast<uint8_t>(232 + bestGrey);
  return static_cast<uint8_t>(16 + 36 * red + 6 * green + blue);
}

// "one row", "2 rows".
std::string Count(int count, const char* unit) {
  std::string text = count == 1 ? std::string("one") : std::to_string(count);
  return text + " " + unit + (count == 1 ? "" : "s");
}

}  // namespace

std::string TerminalNoticeText(int columns, int rows) {
  return "vmq needs a terminal of at least 80 x 25; this one is " + std::to_string(columns) + " x " +
         std::to_string(rows) + ".";
}

std::vector<std::string> TerminalNoticeAdvice(int columns, int rows) {
  std::vector<std::string> advice;
  int wider = ScreenColumns - columns;
  int taller = ScreenTextRows - rows;
  if (wider > 0 && taller > 0) {
    advice.push_back("Make the window " + Count(wider, "column") + " wider and " + Count(taller, "row") + " taller.");
  } else if (wider > 0) {
    advice.push_back("Make the window " + Count(wider, "column") + " wider.");
  } else if (taller > 0) {
    advice.push_back("Make the window " + Count(taller, "row") + " taller.");
  }
  // Most often the row that is missing is the one tmux gives its status line.
  if (taller > 0) advice.push_back("In tmux: set -g status off (the status line takes a row), or a taller window.");
  return advice;
}

struct TerminalFrameEncoder::Impl {
  static bool SameColour(const TerminalFrameEncoder& encoder, RgbColour a, RgbColour b) {
    if (encoder.Capabilities.TrueColour) return a == b;
    return a == b || NearestPaletteIndex(a) == NearestPaletteIndex(b);
  }

  // The same on the terminal: in 256 colours two nearby colours may well be one.
  static bool SameCell(const TerminalFrameEncoder& encoder, const ScreenCellImage& a, const ScreenCellImage& b) {
    return a.Character == b.Character && SameColour(encoder, a.Foreground, b.Foreground) &&
           SameColour(encoder, a.Background, b.Background);
  }

  static bool PenFits(const TerminalFrameEncoder& encoder, const ScreenCellImage& cell) {
    return encoder.PenKnown && SameColour(encoder, encoder.PenForeground, cell.Foreground) &&
           SameColour(encoder, encoder.PenBackground, cell.Background);
  }

  static void AppendColour(const TerminalFrameEncoder& encoder, std::string& out, int layer, RgbColour colour) {
    AppendNumber(out, layer);
    if (encoder.Capabilities.TrueColour) {
      out += ";2;";
      AppendNumber(out, colour.Red);
      out += ';';
      AppendNumber(out, colour.Green);
      out += ';';
      AppendNumber(out, colour.Blue);
    } else {
      out += ";5;";
      AppendNumber(out, NearestPaletteIndex(colour));
    }
  }

  // Only the colour that differs from the pen is sent; the pen is then the cell's.
  static void ChangePen(const TerminalFrameEncoder& encoder, std::string& out, const ScreenCellImage& cell,
                        bool& penKnown, RgbColour& penForeground, RgbColour& penBackground) {
    bool foreground = !penKnown || !SameColour(encoder, penForeground, cell.Foreground);
    bool background = !penKnown || !SameColour(encoder, penBackground, cell.Background);
    if (!foreground && !background) return;
    out += Csi;
    if (foreground) AppendColour(encoder, out, 38, cell.Foreground);
    if (foreground && background) out += ';';
    if (background) AppendColour(encoder, out, 48, cell.Background);
    out += 'm';
    penForeground = cell.Foreground;
    penBackground = cell.Background;
    penKnown = true;
  }

  static void SetPen(TerminalFrameEncoder& encoder, std::string& out, const ScreenCellImage& cell) {
    ChangePen(encoder, out, cell, encoder.PenKnown, encoder.PenForeground, encoder.PenBackground);
  }

  static int OriginColumn(const TerminalFrameEncoder& encoder) { return (encoder.TerminalColumns - ScreenColumns) / 2; }
  static int OriginRow(const TerminalFrameEncoder& encoder) { return (encoder.TerminalRows - ScreenTextRows) / 2; }

  static void AppendCursorPosition(std::string& out, int column, int row) {
    out += Csi;
    if (row > 0 || column > 0) AppendNumber(out, row + 1);
    if (column > 0) {
      out += ';';
      AppendNumber(out, column + 1);
    }
    out += 'H';
  }

  static int CursorPositionLength(int column, int row) {
    if (row == 0 && column == 0) return 3;
    return 3 + DigitCount(row + 1) + (column > 0 ? 1 + DigitCount(column + 1) : 0);
  }

  // Brings the terminal's cursor to a cell of the screen the cheapest way: along the row by
  // writing the cells in between again (when the pen suits them) or by a cursor forward, or else
  // by a cursor position. The cells between are ones this frame leaves as they are.
  static void MoveTo(TerminalFrameEncoder& encoder, std::string& out, const ScreenImage& image, int column, int row) {
    int originColumn = OriginColumn(encoder);
    int terminalColumn = originColumn + column;
    int terminalRow = OriginRow(encoder) + row;
    if (encoder.CursorRow == terminalRow && encoder.CursorColumn == terminalColumn) return;
    int best = CursorPositionLength(terminalColumn, terminalRow);
    enum class Way { Position, Forward, WriteThrough } way = Way::Position;
    int gap = encoder.CursorColumn >= 0 ? terminalColumn - encoder.CursorColumn : 0;
    if (encoder.CursorRow == terminalRow && gap > 0) {
      int forward = gap == 1 ? 3 : 3 + DigitCount(gap);
      if (forward < best) best = forward, way = Way::Forward;
      int through = 0;
      const ScreenCellImage* cells = &image.Cells[row * ScreenColumns + (encoder.CursorColumn - originColumn)];
      for (int i = 0; i < gap && through < best; ++i) {
        if (!PenFits(encoder, cells[i])) {
          through = best;
          break;
        }
        through += static_cast<int>(Glyphs()[cells[i].Character].size());
      }
      if (through < best) way = Way::WriteThrough;
    }
    switch (way) {
      case Way::Position:
        AppendCursorPosition(out, terminalColumn, terminalRow);
        break;
      case Way::Forward:
        out += Csi;
        if (gap > 1) AppendNumber(out, gap);
        out += 'C';
        break;
      case Way::WriteThrough: {
        const ScreenCellImage* cells = &image.Cells[row * ScreenColumns + (encoder.CursorColumn - originColumn)];
        for (int i = 0; i < gap; ++i) out += Glyphs()[cells[i].Character];
        break;
      }
    }
    encoder.CursorColumn = terminalColumn;
    encoder.CursorRow = terminalRow;
  }

  static void WriteCell(TerminalFrameEncoder& encoder, std::string& out, const ScreenImage& image, int index) {
    const ScreenCellImage& cell = image.Cells[index];
    MoveTo(encoder, out, image, index % ScreenColumns, index / ScreenColumns);
    SetPen(encoder, out, cell);
    out += Glyphs()[cell.Character];
    // With autowrap off the cursor stays in the last column; where exactly is left unassumed.
    if (++encoder.CursorColumn >= encoder.TerminalColumns) encoder.CursorColumn = -1;
  }

  static void ShowCursor(TerminalFrameEncoder& encoder, std::string& out, bool shown) {
    if (encoder.CursorShownKnown && encoder.CursorShown == shown) return;
    out += shown ? "\x1b[?25h" : "\x1b[?25l";
    encoder.CursorShown = shown;
    encoder.CursorShownKnown = true;
  }

  static void PlaceCursor(TerminalFrameEncoder& encoder, std::string& out, const ScreenImage& image) {
    const CursorImage& cursor = image.Cursor;
    // A cursor placed off the screen is not seen on a VGA either.
    if (cursor.Style == CursorStyle::Hidden || cursor.Column >= ScreenColumns || cursor.Row >= ScreenTextRows) {
      ShowCursor(encoder, out, false);
      return;
    }
    MoveTo(encoder, out, image, cursor.Column, cursor.Row);
    if (!encoder.CursorStyleKnown || encoder.LastCursorStyle != cursor.Style) {
      // Blinking, as the VGA's cursor blinks.
      out += cursor.Style == CursorStyle::Underline ? "\x1b[3 q" : "\x1b[1 q";
      encoder.LastCursorStyle = cursor.Style;
      encoder.CursorStyleKnown = true;
    }
    ShowCursor(encoder, out, true);
  }

  // Forgets what the terminal shows and clears it to its own default colours.
  static void Clear(TerminalFrameEncoder& encoder, std::string& out) {
    out += "\x1b[0m\x1b[2J";
    encoder.PenKnown = false;
    encoder.CursorColumn = encoder.CursorRow = -1;
  }

  // Broken between words into lines of the width; a word longer than the width is cut.
  static void BreakIntoLines(const std::string& text, int width, std::vector<std::string>& lines) {
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.size();
      if (static_cast<int>(end - start) > width) {
        end = text.rfind(' ', start + static_cast<size_t>(width));
        if (end == std::string::npos || end <= start) end = start + static_cast<size_t>(width);
      }
      lines.push_back(text.substr(start, end - start));
      start = end;
      while (start < text.size() && text[start] == ' ') ++start;
    }
  }

  static void DrawNotice(TerminalFrameEncoder& encoder, std::string& out) {
    Clear(encoder, out);
    ShowCursor(encoder, out, false);
    std::vector<std::string> lines;
    BreakIntoLines(TerminalNoticeText(encoder.TerminalColumns, encoder.TerminalRows), encoder.TerminalColumns, lines);
    // Each sentence of the fix on a line of its own, as far as the width allows.
    std::vector<std::string> fix;
    for (const std::string& advice : TerminalNoticeAdvice(encoder.TerminalColumns, encoder.TerminalRows))
      BreakIntoLines(advice, encoder.TerminalColumns, fix);
    if (static_cast<int>(lines.size() + 1 + fix.size()) <= encoder.TerminalRows) lines.emplace_back();
    lines.insert(lines.end(), fix.begin(), fix.end());
    int count = static_cast<int>(lines.size());
    if (count > encoder.TerminalRows) count = encoder.TerminalRows;
    int top = (encoder.TerminalRows - count) / 2;
    for (int i = 0; i < count; ++i) {
      if (lines[i].empty()) continue;
      AppendCursorPosition(out, (encoder.TerminalColumns - static_cast<int>(lines[i].size())) / 2, top + i);
      out += lines[i];
    }
    encoder.CursorColumn = encoder.CursorRow = -1;
  }
};

TerminalFrameEncoder::TerminalFrameEncoder(TerminalCapabilities capabilities) : Capabilities(capabilities) {}

void TerminalFrameEncoder::SetCapabilities(TerminalCapabilities capabilities) {
  // The colours on the terminal were chosen for the other colour mode.
  if (capabilities.TrueColour != Capabilities.TrueColour) Valid = false;
  Capabilities = capabilities;
}

void TerminalFrameEncoder::SetTerminalSize(int columns, int rows) {
  TerminalColumns = columns;
  TerminalRows = rows;
  Valid = false;
}

void TerminalFrameEncoder::Invalidate() { Valid = false; }

bool TerminalFrameEncoder::TerminalTooSmall() const {
  return TerminalColumns < ScreenColumns || TerminalRows < ScreenTextRows;
}

std::string TerminalFrameEncoder::EncodeFrame(const ScreenImage& image) {
  std::string out;
  if (TerminalTooSmall()) {
    // The notice stays until the terminal is resized; the screen goes on changing unseen.
    if (!Valid) Impl::DrawNotice(*this, out);
    Valid = true;
    return out;
  }
  bool repaint = !Valid;
  int changed = ScreenCells;
  int first = 0, last = ScreenCells - 1;
  // Most frames change nothing or little: a plain comparison of the bytes settles the first.
  static_assert(sizeof(ScreenCellImage) == 7, "cells compared as bytes have no padding");
  if (!repaint) {
    changed = 0;
    bool same = std::memcmp(image.Cells, Last.Cells, sizeof image.Cells) == 0;
    for (int i = 0; i < ScreenCells && !same; ++i) {
      if (image.Cells[i] == Last.Cells[i] || Impl::SameCell(*this, image.Cells[i], Last.Cells[i])) continue;
      if (changed++ == 0) first = i;
      last = i;
    }
  }
  if (repaint) CursorStyleKnown = CursorShownKnown = false;
  bool large = changed > SmallFrameCells;
  bool synchronized = large && Capabilities.SynchronizedOutput;
  if (synchronized) {
    out += "\x1b[?2026h";
  } else if (large) {
    Impl::ShowCursor(*this, out, false);  // rather than let it run across the screen
  }
  if (repaint) Impl::Clear(*this, out);
  if (changed > 0) {
    for (int i = first; i <= last; ++i)
      if (repaint || !Impl::SameCell(*this, image.Cells[i], Last.Cells[i])) Impl::WriteCell(*this, out, image, i);
  }
  Impl::PlaceCursor(*this, out, image);
  if (synchronized) out += "\x1b[?2026l";
  if (changed > 0) Last = image;
  Valid = true;
  return out;
}

std::string TerminalFrameEncoder::EncodeLastingPicture(const ScreenImage& image) const {
  // Back in the terminal's own screen autowrap is on again: a row that does not fit would break.
  if (TerminalColumns < ScreenColumns) return "";
  // Blank on the black of the PC's screen: the terminal's own background, as around the picture.
  auto blank = [](const ScreenCellImage& cell) {
    return (cell.Character == ' ' || cell.Character == 0 || cell.Character == 255) && cell.Background == RgbColour{0, 0, 0};
  };
  int widths[ScreenTextRows] = {};
  int last = -1;
  for (int row = 0; row < ScreenTextRows; ++row) {
    for (int column = ScreenColumns; column > 0; --column) {
      if (!blank(image.Cells[row * ScreenColumns + column - 1])) {
        widths[row] = column;
        last = row;
        break;
      }
    }
  }
  if (last < 0) return "";  // a blank screen leaves nothing behind
  // DOS's prompt came where the cursor was: rows down to it stay, the shell's prompt follows them.
  if (image.Cursor.Row < ScreenTextRows) {
    int cursorRow = image.Cursor.Row;
    last = std::max(last, image.Cursor.Column == 0 ? cursorRow - 1 : cursorRow);
  }
  std::string out;
  for (int row = 0; row <= last; ++row) {
    bool penKnown = false;  // otherwise the terminal's own colours
    RgbColour foreground{}, background{};
    for (int column = 0; column < widths[row]; ++column) {
      const ScreenCellImage& cell = image.Cells[row * ScreenColumns + column];
      if (blank(cell)) {
        if (penKnown) out += "\x1b[0m";
        penKnown = false;
        out += ' ';
        continue;
      }
      Impl::ChangePen(*this, out, cell, penKnown, foreground, background);
      out += Glyphs()[cell.Character];
    }
    // The colours end before the line does: a new line takes the pen's background on many terminals.
    if (penKnown) out += "\x1b[0m";
    out += "\r\n";
  }
  return out;
}

std::string TerminalEnterSequence(bool mouse) {
  return std::string("\x1b[?1049h"  // the alternate screen, keeping the user's screen and cursor
                     "\x1b[?25l"    // no cursor until a frame places it
                     "\x1b[?7l") +  // no autowrap: the last cell of the last row never scrolls
         (mouse ? "\x1b[?1003h"     // pointer reports on any motion
                  "\x1b[?1006h"     // ... in the SGR form, with no limit on the coordinates
                : "") +
         "\x1b[?2004h"  // bracketed paste
         "\x1b[0m\x1b[2J"
         "\x1b[?2026$p";  // does the terminal know synchronized output?
}

std::string TerminalLeaveSequence(bool mouse) {
  return std::string("\x1b[?2026l"  // first, in case a frame was cut off inside its brackets
                     "\x1b[?2004l") +
         (mouse ? "\x1b[?1006l\x1b[?1003l" : "") +
         "\x1b[?7h"
         "\x1b[0m"
         "\x1b[?25h"
         "\x1b[0 q"
         "\x1b[?1049l";
}
