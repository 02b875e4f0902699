// The terminal frame encoder over any display and any run of changes: after every frame, a
// model terminal (libvterm) fed the encoder's bytes shows the image of the display, every cell's
// glyph and colours and the cursor, wherever the screen sits in the terminal, however little
// changed since the last frame, after a resize and after something else spoiled the terminal.
//
// Input: flags (bit 0 true colour, bit 1 synchronized output), the terminal's columns and rows,
// a display (its bytes as the machine holds them, cut short where the input is), then changes
// of 4 bytes each: by the top three bits of the first, a cell's glyph, with its colours when bit
// 4 is set (0-3), the end of a frame (4), the cursor (5), a resize (6), a DAC entry or a spoiled
// terminal (7).
#include <vterm.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/cp437/cp437.h"
#include "platform/host/screen_image.h"
#include "platform/host/terminal_encoder.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/support/xterm_palette.h"

namespace {

struct CursorSeen {
  bool Visible = true;
  int Shape = VTERM_PROP_CURSORSHAPE_BLOCK;
};

int TakeTermProp(VTermProp prop, VTermValue* value, void* user) {
  auto* cursor = static_cast<CursorSeen*>(user);
  if (prop == VTERM_PROP_CURSORVISIBLE) cursor->Visible = value->boolean != 0;
  if (prop == VTERM_PROP_CURSORSHAPE) cursor->Shape = value->number;
  return 1;
}

const VTermScreenCallbacks Callbacks = [] {
  VTermScreenCallbacks callbacks{};
  callbacks.settermprop = TakeTermProp;
  return callbacks;
}();

class ModelTerminal {
 public:
  ModelTerminal(int columns, int rows) : Terminal(vterm_new(rows, columns)), Columns(columns), Rows(rows) {
    vterm_set_utf8(Terminal, 1);
    Screen = vterm_obtain_screen(Terminal);
    vterm_screen_set_callbacks(Screen, &Callbacks, &Cursor);
    vterm_screen_reset(Screen, 1);
  }
  ~ModelTerminal() { vterm_free(Terminal); }
  ModelTerminal(const ModelTerminal&) = delete;
  ModelTerminal& operator=(const ModelTerminal&) = delete;

  void Write(const std::string& bytes) { vterm_input_write(Terminal, bytes.data(), bytes.size()); }
  void Resize(int columns, int rows) {
    Columns = columns;
    Rows = rows;
    vterm_set_size(Terminal, rows, columns);
  }

  VTermScreenCell CellAt(int column, int row) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(Screen, VTermPos{row, column}, &cell);
    return cell;
  }
  // A colour as the terminal was told it: 24-bit as it is, an index of the 256 as xterm shows
  // it (libvterm's own palette is not xterm's). The encoder never uses the sixteen themable
  // colours nor the default ones.
  static RgbColour Rgb(VTermColor colour) {
    if (VTERM_COLOR_IS_RGB(&colour)) return RgbColour{colour.rgb.red, colour.rgb.green, colour.rgb.blue};
    if (VTERM_COLOR_IS_INDEXED(&colour) && colour.indexed.idx >= 16) return PaletteColour(colour.indexed.idx);
    return RgbColour{1, 2, 3};  // no colour the DAC can give
  }
  VTermPos CursorPosition() const {
    VTermPos position{};
    vterm_state_get_cursorpos(vterm_obtain_state(Terminal), &position);
    return position;
  }

  VTerm* Terminal;
  VTermScreen* Screen;
  CursorSeen Cursor;
  int Columns, Rows;
};

// In 256 colours a cell shows a colour of the palette nearest to the one asked for.
bool Shows(RgbColour shown, RgbColour wanted, bool trueColour) {
  if (trueColour) return shown == wanted;
  return Distance(shown, wanted) == NearestDistance(wanted);
}

std::string ColourText(RgbColour c) {
  return std::to_string(c.Red) + "," + std::to_string(c.Green) + "," + std::to_string(c.Blue);
}

void CheckTerminalShows(const ModelTerminal& terminal, const ScreenImage& image, bool trueColour) {
  int originColumn = (terminal.Columns - ScreenColumns) / 2;
  int originRow = (terminal.Rows - ScreenTextRows) / 2;
  for (int row = 0; row < ScreenTextRows; ++row) {
    for (int column = 0; column < ScreenColumns; ++column) {
      const ScreenCellImage& wanted = image.Cells[row * ScreenColumns + column];
      VTermScreenCell cell = terminal.CellAt(originColumn + column, originRow + row);
      std::string where = "cell " + std::to_string(column) + "," + std::to_string(row) + ": ";
      char32_t glyph = cell.chars[0] == 0 ? U' ' : cell.chars[0];
      FUZZ_CHECK(glyph == Cp437ToUnicode(wanted.Character) && cell.width == 1,
                 where + "shows U+" + std::to_string(glyph) + " for code " + std::to_string(wanted.Character));
      RgbColour foreground = terminal.Rgb(cell.fg), background = terminal.Rgb(cell.bg);
      FUZZ_CHECK(Shows(foreground, wanted.Foreground, trueColour),
                 where + "foreground " + ColourText(foreground) + " for " + ColourText(wanted.Foreground));
      FUZZ_CHECK(Shows(background, wanted.Background, trueColour),
                 where + "background " + ColourText(background) + " for " + ColourText(wanted.Background));
    }
  }
  const CursorImage& cursor = image.Cursor;
  bool shown = cursor.Style != CursorStyle::Hidden && cursor.Column < ScreenColumns && cursor.Row < ScreenTextRows;
  FUZZ_CHECK(terminal.Cursor.Visible == shown, shown ? "the cursor is hidden" : "the cursor shows");
  if (!shown) return;
  VTermPos position = terminal.CursorPosition();
  FUZZ_CHECK(position.col == originColumn + cursor.Column && position.row == originRow + cursor.Row,
             "the cursor is at " + std::to_string(position.col) + "," + std::to_string(position.row));
  int shape = cursor.Style == CursorStyle::Underline ? VTERM_PROP_CURSORSHAPE_UNDERLINE : VTERM_PROP_CURSORSHAPE_BLOCK;
  FUZZ_CHECK(terminal.Cursor.Shape == shape, "cursor shape " + std::to_string(terminal.Cursor.Shape));
}

int TerminalColumnsFrom(uint8_t value) { return 40 + value % 120; }  // 40..159: some too narrow
int TerminalRowsFrom(uint8_t value) { return 10 + value % 40; }      // 10..49: some too low

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  uint8_t flags = input.Byte();
  TerminalCapabilities capabilities;
  capabilities.TrueColour = (flags & 1) != 0;
  capabilities.SynchronizedOutput = (flags & 2) != 0;
  int columns = TerminalColumnsFrom(input.Byte());
  int rows = TerminalRowsFrom(input.Byte());

  auto display = std::make_unique<DisplayState>();
  std::string_view bytes = input.Take(sizeof(DisplayState));
  std::memcpy(display.get(), bytes.data(), bytes.size());
  bool blinkOff = false;

  ModelTerminal terminal(columns, rows);
  terminal.Write(TerminalEnterSequence());
  TerminalFrameEncoder encoder(capabilities);
  encoder.SetTerminalSize(columns, rows);
  auto image = std::make_unique<ScreenImage>();

  auto frame = [&] {
    ResolveScreen(*display, blinkOff, *image);
    terminal.Write(encoder.EncodeFrame(*image));
    if (!encoder.TerminalTooSmall()) CheckTerminalShows(terminal, *image, capabilities.TrueColour);
  };
  frame();
  while (input.Left() > 0) {
    uint8_t op = input.Byte(), a = input.Byte(), b = input.Byte(), c = input.Byte();
    switch (op >> 5) {
      case 0: case 1: case 2: case 3: {
        // A glyph alone, as text changes in place, or a glyph and its colours.
        VideoCell& cell = display->Cells[(((op & 0x0F) << 8) | a) % ScreenCells];
        cell.Character = b;
        if ((op & 0x10) != 0) cell.Attribute = c;
        break;
      }
      case 4:
        blinkOff = (op & 1) != 0;
        frame();
        break;
      case 5:
        display->CursorColumn = a;
        display->CursorRow = b;
        display->CursorStartLine = c >> 4;
        display->CursorEndLine = c & 0x0F;
        if ((op & 1) != 0) display->CursorStartLine |= 0x20;
        break;
      case 6:
        columns = TerminalColumnsFrom(a);
        rows = TerminalRowsFrom(b);
        terminal.Resize(columns, rows);
        encoder.SetTerminalSize(columns, rows);
        break;
      default:
        if ((op & 1) != 0) {
          // Something else drew on the terminal: the next frame must paint it all again.
          terminal.Write("\x1b[0m\x1b[41m\x1b[2J\x1b[3;7Hspoilt\x1b[?25h");
          encoder.Invalidate();
        } else {
          display->Dac[a][0] = b & 0x3F;
          display->Dac[a][1] = c & 0x3F;
          display->Dac[a][2] = static_cast<uint8_t>((b >> 6) | (c >> 4));
        }
        break;
    }
  }
  frame();
  return 0;
}
