/*
 * Checks the encoder by playing its output into a small model of a terminal and comparing the
 * result with the image that was encoded. EncodeFrame returns bytes, ModelTerminal::Apply turns
 * them into cells, pen and cursor, and Mismatch names the first difference, or returns an empty
 * string. The encoder sends only what differs from what it sent before, so a test that goes on to
 * compare must apply each output, and must tell encoder and model alike when the terminal changes
 * size or is drawn over. Some tests also pin the exact bytes, to keep small updates small. The
 * lasting picture and the enter and leave sequences are checked as plain strings, without the
 * model.
 */
#include "platform/host/terminal_encoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tests/support/xterm_palette.h"

namespace {

// A terminal that knows just what the encoder may send: CUP, CUF, ED 2, SGR 0 and the 24-bit and
// 256-colour forms, cursor visibility, DECSCUSR, synchronized output, and UTF-8 text, written
// with autowrap off. Anything else is a test failure.
class ModelTerminal {
 public:
  struct Colour {
    enum class Kind { Default, Rgb, Indexed } Type = Kind::Default;
    // Only the value that Type names has a meaning. The other one is left at zero, so that equal
    // colours also compare equal as whole structs.
    RgbColour Rgb{};
    int Index = 0;
    bool operator==(const Colour&) const = default;
  };
  struct Cell {
    std::string Glyph = " ";
    Colour Foreground, Background;
  };

  ModelTerminal(int columns, int rows) { Resize(columns, rows); }

  // The terminal changes size; what it showed is not to be relied on.
  void Resize(int columns, int rows) {
    Columns = columns;
    Rows = rows;
    // The default colours matter as much as the question mark: ShowsColour accepts only Rgb or
    // Indexed, so a cell the encoder fails to repaint is caught even where the image itself holds
    // a question mark.
    Cells.assign(static_cast<size_t>(columns * rows), Cell{"?", {}, {}});
    CursorColumn = std::min(CursorColumn, columns - 1);
    CursorRow = std::min(CursorRow, rows - 1);
  }

  // Something else drew on the terminal and left its pen and cursor as it liked.
  void Spoil() {
    // One colour is Rgb and the other Indexed, so whichever colour mode is tested, one of them has
    // the wrong kind and a cell that was not repainted can't pass by chance.
    for (Cell& cell : Cells) cell = Cell{"#", {Colour::Kind::Rgb, {1, 2, 3}, 0}, {Colour::Kind::Indexed, {}, 99}};
    // A pen that fits neither mode's output by accident: an encoder that still relied on its old
    // pen after Invalidate would write cells in these colours.
    Pen = Cell{"", {Colour::Kind::Rgb, {9, 9, 9}, 0}, {Colour::Kind::Rgb, {7, 7, 7}, 0}};
    CursorColumn = CursorRow = 0;
    CursorVisible = true;
    // Shape 5 is neither of the two shapes Mismatch accepts (1 and 3), so a visible cursor passes
    // only if its shape is sent again.
    CursorShape = 5;
  }

  void Apply(std::string_view bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
      unsigned char c = static_cast<unsigned char>(bytes[i]);
      if (c == 0x1B) {
        // ApplySequence returns the index just past what it consumed, including on errors, so this
        // loop always moves forward.
        i = ApplySequence(bytes, i);
      } else if (c < 0x20 || c == 0x7F) {
        ADD_FAILURE() << "control byte " << int(c);
        ++i;
      } else {
        // The lead byte alone gives the length of the UTF-8 character: 0x41 is 1 byte, 0xC3 is 2,
        // 0xE2 is 3. One character fills one cell.
        size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        Write(std::string(bytes.substr(i, length)));
        i += length;
      }
    }
  }

  const Cell& At(int column, int row) const { return Cells[static_cast<size_t>(row * Columns + column)]; }
  std::string RowText(int row) const {
    std::string text;
    for (int column = 0; column < Columns; ++column) text += At(column, row).Glyph;
    return text;
  }

  int Columns = 0, Rows = 0;
  std::vector<Cell> Cells;
  // Holds the colours for the cells written next. Its glyph is not used, as Write replaces it.
  Cell Pen;
  int CursorColumn = 0, CursorRow = 0;
  bool CursorVisible = true;
  int CursorShape = 0;
  // Either 0 or 1 in correct output: a second begin, or an end without a begin, fails in
  // ApplySequence.
  int SyncDepth = 0;
  // Counts the begins of synchronized output, so a test can tell whether the encoder used it at
  // all.
  int SyncFrames = 0;

 private:
  void Write(const std::string& glyph) {
    Cell& cell = Cells[static_cast<size_t>(CursorRow * Columns + CursorColumn)];
    cell = Pen;
    cell.Glyph = glyph;
    // With autowrap off the cursor stays on the last column, so a further glyph overwrites that
    // cell instead of starting the next row.
    if (CursorColumn < Columns - 1) ++CursorColumn;
  }

  // Reads one sequence that starts at the ESC, in the order marker, parameters, intermediate
  // bytes, final byte, and returns the index after it. The whole tail and parameter list are then
  // matched, so a known sequence with an extra parameter fails too.
  size_t ApplySequence(std::string_view bytes, size_t at) {
    if (at + 1 >= bytes.size() || bytes[at + 1] != '[') {
      ADD_FAILURE() << "ESC not followed by [";
      return at + 1;
    }
    size_t i = at + 2;
    bool dec = i < bytes.size() && bytes[i] == '?';
    if (dec) ++i;
    std::vector<int> parameters;
    std::string parameter;
    while (i < bytes.size() && ((bytes[i] >= '0' && bytes[i] <= '9') || bytes[i] == ';')) {
      if (bytes[i] == ';') {
        // An omitted parameter is stored as 0: ";5" gives {0, 5}. What 0 means is left to each
        // sequence, through parameterOr.
        parameters.push_back(parameter.empty() ? 0 : std::stoi(parameter));
        parameter.clear();
      } else {
        parameter += bytes[i];
      }
      ++i;
    }
    // The last parameter has no semicolon after it and is added here. "2;5" has pushed 2 in the
    // loop and gets its 5 now, while a sequence with no parameters at all keeps an empty list.
    if (!parameter.empty() || !parameters.empty()) parameters.push_back(parameter.empty() ? 0 : std::stoi(parameter));
    // Intermediate bytes are kept in front of the final byte, so the cursor shape sequence is
    // recognised by its tail of a space and q.
    std::string tail;
    while (i < bytes.size() && !(bytes[i] >= 0x40 && bytes[i] <= 0x7E)) tail += bytes[i++];
    if (i >= bytes.size()) {
      ADD_FAILURE() << "sequence cut off";
      return i;
    }
    tail += bytes[i++];
    // For cursor movement a missing parameter and 0 both mean the default, which is 1 in all uses
    // here.
    auto parameterOr = [&](size_t index, int otherwise) {
      return index < parameters.size() && parameters[index] != 0 ? parameters[index] : otherwise;
    };
    if (dec && tail == "h" && parameters == std::vector<int>{25}) {
      CursorVisible = true;
    } else if (dec && tail == "l" && parameters == std::vector<int>{25}) {
      CursorVisible = false;
    } else if (dec && tail == "h" && parameters == std::vector<int>{2026}) {
      EXPECT_EQ(SyncDepth, 0);
      ++SyncDepth;
      ++SyncFrames;
    } else if (dec && tail == "l" && parameters == std::vector<int>{2026}) {
      EXPECT_EQ(SyncDepth, 1);
      --SyncDepth;
    } else if (!dec && tail == "H" && parameters.size() <= 2) {
      // Rows and columns count from 1 in the sequence and from 0 in the model: ESC[2;5H sets row
      // 1, column 4. Positions beyond the edge stop at the last row or column.
      CursorRow = std::min(parameterOr(0, 1), Rows) - 1;
      CursorColumn = std::min(parameterOr(1, 1), Columns) - 1;
    } else if (!dec && tail == "C" && parameters.size() <= 1) {
      CursorColumn = std::min(CursorColumn + parameterOr(0, 1), Columns - 1);
    } else if (!dec && tail == "J" && parameters == std::vector<int>{2}) {
      // Clearing paints with the current pen and leaves the cursor where it is. The encoder
      // therefore has to reset its colours before it clears, or the margins keep a background that
      // Mismatch rejects.
      for (Cell& cell : Cells) cell = Cell{" ", Pen.Foreground, Pen.Background};
    } else if (!dec && tail == " q" && parameters.size() == 1) {
      CursorShape = parameters[0];
    } else if (!dec && tail == "m") {
      ApplyRendition(parameters);
    } else {
      ADD_FAILURE() << "unexpected sequence " << std::string(bytes.substr(at + 1, i - at - 1));
    }
    return i;
  }

  void ApplyRendition(const std::vector<int>& parameters) {
    EXPECT_FALSE(parameters.empty()) << "SGR without parameters";
    // The loop has no step of its own, because each form takes a different number of parameters: 1
    // for the reset, 5 for a 24-bit colour, 3 for a palette index. So 38;2;0;0;0;48;2;170;170;170
    // is read as two groups of five.
    for (size_t i = 0; i < parameters.size();) {
      int p = parameters[i];
      if (p == 0) {
        Pen.Foreground = Pen.Background = Colour{};
        ++i;
      } else if ((p == 38 || p == 48) && i + 4 < parameters.size() && parameters[i + 1] == 2) {
        Colour colour{Colour::Kind::Rgb,
                      {static_cast<uint8_t>(parameters[i + 2]), static_cast<uint8_t>(parameters[i + 3]),
                       static_cast<uint8_t>(parameters[i + 4])},
                      0};
        (p == 38 ? Pen.Foreground : Pen.Background) = colour;
        i += 5;
      } else if ((p == 38 || p == 48) && i + 2 < parameters.size() && parameters[i + 1] == 5) {
        // Entries 0 to 15 can be redefined by the user, so their real colour is unknown; from 16
        // on the palette is fixed by convention.
        EXPECT_GE(parameters[i + 2], 16) << "a colour of the user's theme";
        (p == 38 ? Pen.Foreground : Pen.Background) = Colour{Colour::Kind::Indexed, {}, parameters[i + 2]};
        i += 3;
      } else {
        ADD_FAILURE() << "unexpected SGR parameter " << p;
        return;
      }
    }
  }
};

// In 256 colours the distance is compared and not the index, since two entries can be equally near
// to a colour and either one is then right.
bool ShowsColour(const ModelTerminal::Colour& shown, RgbColour wanted, bool trueColour) {
  if (trueColour) return shown.Type == ModelTerminal::Colour::Kind::Rgb && shown.Rgb == wanted;
  return shown.Type == ModelTerminal::Colour::Kind::Indexed &&
         Distance(PaletteColour(shown.Index), wanted) == NearestDistance(wanted);
}

// The model shows the image, centred, with its cursor; the first difference is described.
std::string Mismatch(const ModelTerminal& terminal, const ScreenImage& image, bool trueColour) {
  // Integer division puts an odd spare column on the right and an odd spare row at the bottom: 101
  // columns give left = 10 with 11 left over.
  int left = (terminal.Columns - ScreenColumns) / 2;
  int top = (terminal.Rows - ScreenTextRows) / 2;
  for (int row = 0; row < terminal.Rows; ++row) {
    for (int column = 0; column < terminal.Columns; ++column) {
      const ModelTerminal::Cell& shown = terminal.At(column, row);
      int x = column - left, y = row - top;
      auto where = [&] { return "at " + std::to_string(column) + "," + std::to_string(row); };
      if (x < 0 || y < 0 || x >= ScreenColumns || y >= ScreenTextRows) {
        // The foreground of a margin cell is not compared, as a blank doesn't show it.
        if (shown.Glyph != " " || shown.Background.Type != ModelTerminal::Colour::Kind::Default)
          return "margin not cleared " + where();
        continue;
      }
      const ScreenCellImage& cell = image.Cells[y * ScreenColumns + x];
      if (shown.Glyph != Cp437ToUtf8(cell.Character)) return "glyph " + where() + ": " + shown.Glyph;
      if (!ShowsColour(shown.Foreground, cell.Foreground, trueColour)) return "foreground " + where();
      if (!ShowsColour(shown.Background, cell.Background, trueColour)) return "background " + where();
    }
  }
  const CursorImage& cursor = image.Cursor;
  // A cursor outside the picture counts as hidden. Its position and shape are compared only when
  // it should show, because the encoder need not keep them up to date otherwise.
  bool visible = cursor.Style != CursorStyle::Hidden && cursor.Column < ScreenColumns && cursor.Row < ScreenTextRows;
  if (terminal.CursorVisible != visible) return "cursor visibility";
  if (visible) {
    if (terminal.CursorColumn != left + cursor.Column || terminal.CursorRow != top + cursor.Row) return "cursor position";
    if (terminal.CursorShape != (cursor.Style == CursorStyle::Underline ? 3 : 1)) return "cursor shape";
  }
  if (terminal.SyncDepth != 0) return "synchronized output left on";
  return "";
}

// The sixteen colours of a VGA's default palette, widened from six bits.
const RgbColour VgaColours[16] = {
    {0, 0, 0},     {0, 0, 170},    {0, 170, 0},    {0, 170, 170},  {170, 0, 0},    {170, 0, 170},
    {170, 85, 0},  {170, 170, 170}, {85, 85, 85},  {85, 85, 255},  {85, 255, 85},  {85, 255, 255},
    {255, 85, 85}, {255, 85, 255}, {255, 255, 85}, {255, 255, 255}};

ScreenImage BlueScreen() {
  ScreenImage image{};
  for (ScreenCellImage& cell : image.Cells) cell = {' ', VgaColours[15], VgaColours[1]};
  image.Cursor = {CursorStyle::Hidden, 0, 0};
  return image;
}

// The caller keeps the text within the row: the index simply runs on, so text past the last column
// would land on the next row.
void WriteText(ScreenImage& image, int column, int row, std::string_view text, RgbColour fg, RgbColour bg) {
  for (char c : text) image.Cells[row * ScreenColumns + column++] = {static_cast<uint8_t>(c), fg, bg};
}

}  // namespace

TEST(TerminalFrameEncoder, RandomFramesLeaveTheTerminalShowingTheImage) {
  // The seed is fixed and the generator's output is laid down by the standard, so a failing frame
  // number can be reproduced.
  std::mt19937 random(20240607);
  auto below = [&](int limit) { return static_cast<int>(random() % static_cast<unsigned>(limit)); };
  auto randomColour = [&]() {
    // One colour in eight is arbitrary and the rest come from sixteen, so neighbouring cells often
    // share colours and the reuse of the pen is exercised as well.
    if (below(8) == 0) return RgbColour{uint8_t(below(256)), uint8_t(below(256)), uint8_t(below(256))};
    return VgaColours[below(16)];
  };
  auto randomCell = [&]() { return ScreenCellImage{uint8_t(below(256)), randomColour(), randomColour()}; };
  // None is smaller than 80 x 25, since Mismatch expects the picture and not the notice. 81 x 26
  // has its whole margin on the right and at the bottom.
  const int sizes[][2] = {{80, 25}, {81, 26}, {100, 40}, {132, 50}, {80, 30}, {200, 25}};

  for (bool trueColour : {true, false}) {
    for (bool synchronized : {false, true}) {
      SCOPED_TRACE(std::string(trueColour ? "24-bit" : "256 colours") + (synchronized ? ", synchronized" : ""));
      TerminalFrameEncoder encoder({trueColour, synchronized});
      ModelTerminal terminal(80, 25);
      ScreenImage image = BlueScreen();
      for (int frame = 0; frame < 400; ++frame) {
        switch (below(10)) {
          case 0: {  // a box of one colour, as a window opens
            // The size is drawn from what is left, so the box stays on the screen: x = 79 gives
            // below(1) = 0 and w = 1.
            int x = below(80), y = below(25), w = 1 + below(80 - x), h = 1 + below(25 - y);
            ScreenCellImage fill = randomCell();
            for (int row = y; row < y + h; ++row)
              for (int column = x; column < x + w; ++column) image.Cells[row * 80 + column] = fill;
            break;
          }
          case 1:  // a new screen
            for (ScreenCellImage& cell : image.Cells) cell = randomCell();
            break;
          case 2:
            // The ranges go past the screen on purpose: columns 80 and 81 and row 25 must come out
            // as a hidden cursor.
            image.Cursor = {static_cast<CursorStyle>(below(3)), uint8_t(below(82)), uint8_t(below(26))};
            break;
          case 3:
            if (below(3) == 0) {
              // The encoder can't see that the terminal was drawn over. Without this call it would
              // send only differences from a picture that is gone.
              encoder.Invalidate();
              terminal.Spoil();
            } else {
              const int* size = sizes[below(6)];
              // The size drawn may be the one already set. The model forgets its cells even then,
              // so the encoder must repaint after each call, not only after a real change.
              encoder.SetTerminalSize(size[0], size[1]);
              terminal.Resize(size[0], size[1]);
            }
            break;
          case 4:  // text typed along a row, in one colour
          {
            int y = below(25), x = below(70);
            RgbColour fg = randomColour(), bg = randomColour();
            // The limit is drawn again on each pass, but i never gets past 9, so x + i is at most
            // 69 + 9 = 78 and stays on the row.
            for (int i = 0; i < 1 + below(10); ++i) image.Cells[y * 80 + x + i] = {uint8_t(0x20 + below(95)), fg, bg};
            break;
          }
          default:  // a few cells here and there
            for (int i = 1 + below(4); i > 0; --i) image.Cells[below(ScreenCells)] = randomCell();
            if (below(2) == 0) image.Cursor.Column = uint8_t(below(80));
        }
        std::string bytes = encoder.EncodeFrame(image);
        terminal.Apply(bytes);
        ASSERT_EQ(Mismatch(terminal, image, trueColour), "") << "frame " << frame;
        // The bytes of this second call are not applied to the model, which stays in step only
        // because they must be empty.
        ASSERT_EQ(encoder.EncodeFrame(image), "") << "the same image again, frame " << frame;
      }
      if (synchronized) {
        EXPECT_GT(terminal.SyncFrames, 0);
      } else {
        EXPECT_EQ(terminal.SyncFrames, 0);
      }
    }
  }
}

TEST(TerminalFrameEncoder, AOneCellChangeIsAFewBytes) {
  TerminalFrameEncoder encoder({true, true});
  ScreenImage image = BlueScreen();
  WriteText(image, 2, 1, "Contents", VgaColours[14], VgaColours[1]);
  WriteText(image, 30, 12, "Page 1 of 9", VgaColours[0], VgaColours[7]);
  image.Cursor = {CursorStyle::Underline, 10, 20};
  ModelTerminal terminal(80, 25);
  terminal.Apply(encoder.EncodeFrame(image));

  // A move there, the foreground (the pen is still the white on blue of the last cell of the
  // repaint), the letter and the move back to the cursor.
  image.Cells[1 * 80 + 4].Character = 'N';
  // The changed letter is the first n of Contents: the text starts at column 2, so it stands at
  // column 4, which is 5 in the sequence.
  std::string bytes = encoder.EncodeFrame(image);
  terminal.Apply(bytes);
  EXPECT_EQ(Mismatch(terminal, image, true), "");
  EXPECT_LT(bytes.size(), 40u);
  EXPECT_EQ(bytes.find("2026"), std::string::npos) << "a few cells need no synchronized output";

  image.Cells[1 * 80 + 4].Character = 'M';
  bytes = encoder.EncodeFrame(image);
  terminal.Apply(bytes);
  EXPECT_EQ(Mismatch(terminal, image, true), "");
  // Cell (4, 1) is addressed as 2;5 and the cursor's place (10, 20) as 21;11. No colours are sent,
  // as the previous frame left the pen at yellow on blue.
  EXPECT_EQ(bytes, "\x1b[2;5HM\x1b[21;11H") << "the pen fits already";

  // Cells close to each other on a row are reached by writing through or moving forward.
  image.Cells[12 * 80 + 31].Character = 'A';
  image.Cells[12 * 80 + 33].Character = 'E';
  image.Cells[12 * 80 + 45].Character = '!';
  bytes = encoder.EncodeFrame(image);
  terminal.Apply(bytes);
  EXPECT_EQ(Mismatch(terminal, image, true), "");
  // The unchanged g between A and E is written again, being shorter than a move. After E the
  // cursor is at column 34, and 45 - 34 = 11 gives the move forward. The colours change twice, for
  // the text's black on grey and for the screen's white on blue.
  EXPECT_EQ(bytes,
            "\x1b[13;32H\x1b[38;2;0;0;0;48;2;170;170;170mAgE\x1b[11C\x1b[38;2;255;255;255;48;2;0;0;170m!\x1b[21;11H");
}

TEST(TerminalFrameEncoder, NothingGoesOutWhenNothingVisibleChanged) {
  TerminalFrameEncoder encoder({false, false});
  ScreenImage image = BlueScreen();
  image.Cells[0].Background = {0, 0, 0};
  // The output is dropped on purpose: the encoder now takes this image as shown, and the calls
  // below are compared with it.
  encoder.EncodeFrame(image);
  EXPECT_EQ(encoder.EncodeFrame(image), "");
  // In 256 colours these two are the same palette entry.
  image.Cells[0].Background = {0, 0, 1};
  EXPECT_EQ(encoder.EncodeFrame(image), "");
  // The cursor's place matters only while it is shown.
  image.Cursor.Column = 40;
  EXPECT_EQ(encoder.EncodeFrame(image), "");
  image.Cursor.Style = CursorStyle::Block;
  // Position and shape are sent before the cursor is made visible, so it doesn't appear at an old
  // place first.
  EXPECT_EQ(encoder.EncodeFrame(image), "\x1b[1;41H\x1b[1 q\x1b[?25h");
  image.Cursor.Style = CursorStyle::Underline;
  EXPECT_EQ(encoder.EncodeFrame(image), "\x1b[3 q");
  image.Cursor.Style = CursorStyle::Hidden;
  EXPECT_EQ(encoder.EncodeFrame(image), "\x1b[?25l");
  image.Cursor.Style = CursorStyle::Underline;
  // Only the visibility is sent, since place and shape are still those from before the cursor was
  // hidden.
  EXPECT_EQ(encoder.EncodeFrame(image), "\x1b[?25h");
}

TEST(TerminalFrameEncoder, TheScreenIsCentredInALargerTerminal) {
  // The options are left at their defaults, and the comparison below asks for 24-bit colours, so
  // those must be the default.
  TerminalFrameEncoder encoder;
  encoder.SetTerminalSize(101, 30);
  ModelTerminal terminal(101, 30);
  ScreenImage image = BlueScreen();
  WriteText(image, 0, 0, "top left", VgaColours[15], VgaColours[4]);
  // Twelve characters from column 68 end exactly on column 79, the last one, where the cursor is
  // placed too.
  WriteText(image, 68, 24, "bottom right", VgaColours[15], VgaColours[4]);
  image.Cursor = {CursorStyle::Block, 79, 24};
  terminal.Apply(encoder.EncodeFrame(image));
  EXPECT_EQ(Mismatch(terminal, image, true), "");
  EXPECT_EQ(terminal.RowText(2).substr(10, 8), "top left");
  // The margins are (101 - 80) / 2 = 10 and (30 - 25) / 2 = 2, so the cursor at 79, 24 appears at
  // 89, 26.
  EXPECT_EQ(terminal.CursorColumn, 89);
  EXPECT_EQ(terminal.CursorRow, 26);
}

// The notice's lines as they stand, each without the spaces around it; empty rows left out.
std::vector<std::string> NoticeLines(const ModelTerminal& terminal) {
  std::vector<std::string> lines;
  for (int row = 0; row < terminal.Rows; ++row) {
    std::string line = terminal.RowText(row);
    size_t first = line.find_first_not_of(' ');
    if (first != std::string::npos) lines.push_back(line.substr(first, line.find_last_not_of(' ') - first + 1));
  }
  return lines;
}

TEST(TerminalFrameEncoder, ASmallTerminalShowsANoticeUntilItGrows) {
  TerminalFrameEncoder encoder;
  ScreenImage image = BlueScreen();
  image.Cursor = {CursorStyle::Underline, 3, 3};
  encoder.EncodeFrame(image);

  encoder.SetTerminalSize(64, 20);
  EXPECT_TRUE(encoder.TerminalTooSmall());
  ModelTerminal terminal(64, 20);
  terminal.Apply(encoder.EncodeFrame(image));
  std::string need = "vmq needs a terminal of at least 80 x 25; this one is 64 x 20.";
  // The sentence has 62 characters, which leaves one space on each side in 64 columns.
  EXPECT_EQ(terminal.RowText(7), std::string(1, ' ') + need + " ") << "centred";
  EXPECT_EQ(NoticeLines(terminal), (std::vector<std::string>{need, "Make the window 16 columns wider and 5 rows taller.",
                                                             "In tmux: set -g status off (the status line takes a row), or a",
                                                             "taller window."}));
  EXPECT_EQ(terminal.RowText(8), std::string(64, ' ')) << "a blank line before the fix";
  EXPECT_FALSE(terminal.CursorVisible);

  // The program goes on underneath, unseen.
  WriteText(image, 0, 0, "changed", VgaColours[15], VgaColours[1]);
  // The notice depends only on the terminal's size, so a changed image sends nothing. The change
  // has to be remembered all the same: the comparison at the end of the test expects it.
  EXPECT_EQ(encoder.EncodeFrame(image), "");

  // Each shortfall with its own fix; tmux's status line is named where a row is missing.
  struct Case {
    int Columns, Rows;
    std::vector<std::string> Lines;
  };
  const Case cases[] = {
      {80, 24, {"vmq needs a terminal of at least 80 x 25; this one is 80 x 24.", "Make the window one row taller.",
                "In tmux: set -g status off (the status line takes a row), or a taller window."}},
      {79, 30, {"vmq needs a terminal of at least 80 x 25; this one is 79 x 30.", "Make the window one column wider."}},
      {20, 4, {"vmq needs a terminal", "of at least 80 x 25;", "this one is 20 x 4.", "Make the window 60"}},  // cut
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Columns) + " x " + std::to_string(c.Rows));
    encoder.SetTerminalSize(c.Columns, c.Rows);
    terminal.Resize(c.Columns, c.Rows);
    terminal.Apply(encoder.EncodeFrame(image));
    // At 20 x 4 the wrapped text has more lines than there are rows. The blank line is given up
    // and the rest is cut at the fourth row, in the middle of the advice.
    EXPECT_EQ(NoticeLines(terminal), c.Lines);
  }

  encoder.SetTerminalSize(80, 25);
  EXPECT_FALSE(encoder.TerminalTooSmall());
  terminal.Resize(80, 25);
  terminal.Apply(encoder.EncodeFrame(image));
  // The whole picture has to replace the notice here, including the text that was written while
  // the terminal was too small.
  EXPECT_EQ(Mismatch(terminal, image, true), "");
}

TEST(TerminalFrameEncoder, In256ColoursEachColourIsTheNearestOfThePalette) {
  TerminalFrameEncoder encoder({false, false});
  ScreenImage image{};
  // Values at and around the points where the nearest entry changes. The colour cube has the steps
  // 0, 95, 135, 175, 215 and 255, so 47 and 48 lie on either side of a midpoint, and 115 and 235
  // lie exactly on one.
  const uint8_t levels[] = {0, 7, 8, 47, 48, 95, 115, 116, 170, 235, 243, 255};
  int i = 0;
  for (uint8_t r : levels)
    for (uint8_t g : levels)
      for (uint8_t b : levels) {
        // The twelve levels give 12 * 12 * 12 = 1728 colours, which fit into the 80 x 25 = 2000
        // cells; the loop after this one fills the remaining 272.
        if (i >= ScreenCells) break;
        image.Cells[i++] = {'x', RgbColour{r, g, b}, RgbColour{uint8_t((r + g) / 2), uint8_t((g + b) / 2), b}};
      }
  for (; i < ScreenCells; ++i) image.Cells[i] = {'y', RgbColour{uint8_t(i), uint8_t(i * 7), uint8_t(i * 13)}, {128, 128, 130}};
  image.Cursor = {CursorStyle::Hidden, 0, 0};
  ModelTerminal terminal(80, 25);
  terminal.Apply(encoder.EncodeFrame(image));
  EXPECT_EQ(Mismatch(terminal, image, false), "");
  EXPECT_EQ(terminal.At(0, 0).Foreground.Index, 16);  // black from the cube, not a grey
  // The grey ramp starts at entry 232 with level 8 and rises by 10, so level 128 is 232 + 12 =
  // 244. It is off by 2 in blue only, while the cube's nearest, 135, is off in all three channels.
  EXPECT_EQ(terminal.At(79, 24).Background.Index, 244);  // (128,128,130): the grey 128
}

// The lasting picture's lines, each as its glyphs without the colours.
std::vector<std::string> LastingLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\x1b') {
      // Each sequence is taken to be a colour change that ends in m. A sequence with another final
      // byte would swallow the text up to the next m.
      i = bytes.find('m', i);
    } else if (bytes.compare(i, 2, "\r\n") == 0) {
      lines.push_back(line);
      line.clear();
      ++i;
    } else {
      line += bytes[i];
    }
  }
  EXPECT_EQ(line, "") << "the cursor is left at the start of a line";
  return lines;
}

TEST(TerminalFrameEncoder, TheLastingPictureKeepsTheRowsDownToTheContentOrTheCursor) {
  TerminalFrameEncoder encoder;
  encoder.SetTerminalSize(100, 30);
  ScreenImage image{};  // black, as the PC leaves it
  WriteText(image, 0, 0, "C:\\ISSUE>", VgaColours[7], VgaColours[0]);
  WriteText(image, 70, 2, "end", VgaColours[14], VgaColours[0]);
  WriteText(image, 4, 3, "  ", VgaColours[7], VgaColours[1]);  // blank but blue: part of the picture
  struct Case {
    int Column, Row;
    // The picture's content ends in row 3, so four lines is the least. A cursor at 0, 9 keeps rows
    // 0 to 8, which is nine lines; at 1, 9 its own row counts as well, which makes ten. Row 30 is
    // off the screen and adds nothing.
    size_t Lines;
  };
  // A cursor at the start of a row is where DOS's prompt came: the rows above it stay.
  for (const Case& c : {Case{0, 0, 4u}, Case{5, 3, 4u}, Case{0, 9, 9u}, Case{1, 9, 10u}, Case{0, 30, 4u}}) {
    SCOPED_TRACE(std::to_string(c.Column) + "," + std::to_string(c.Row));
    image.Cursor = {CursorStyle::Underline, static_cast<uint8_t>(c.Column), static_cast<uint8_t>(c.Row)};
    std::vector<std::string> lines = LastingLines(encoder.EncodeLastingPicture(image));
    ASSERT_EQ(lines.size(), c.Lines);
    // The line starts with the text itself although the terminal is 100 columns wide: unlike a
    // frame, this picture is not centred.
    EXPECT_EQ(lines[0], "C:\\ISSUE>") << "the black after the text is left to the terminal";
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], std::string(70, ' ') + "end");
    // Four black cells before the two blue ones: blanks are kept when something visible follows
    // them on the row.
    EXPECT_EQ(lines[3], "      ");
  }
  std::string bytes = encoder.EncodeLastingPicture(image);
  EXPECT_NE(bytes.find("\x1b[38;2;255;255;85;48;2;0;0;0mend\x1b[0m\r\n"), std::string::npos) << "in its colours";

  ScreenImage blank{};
  blank.Cursor = {CursorStyle::Underline, 0, 12};
  EXPECT_EQ(encoder.EncodeLastingPicture(blank), "") << "a blank screen leaves nothing";
  // One column fewer than the picture has, so full rows would no longer fit.
  encoder.SetTerminalSize(79, 30);
  EXPECT_EQ(encoder.EncodeLastingPicture(image), "") << "rows that would wrap are not written";
}

TEST(TerminalFrameEncoder, EnterAndLeaveUndoEachOther) {
  for (bool mouse : {true, false}) {
    SCOPED_TRACE(mouse ? "with the mouse" : "without the mouse");
    std::string enter = TerminalEnterSequence(mouse);
    std::string leave = TerminalLeaveSequence(mouse);
    for (const char* mode : {"?1049", "?25", "?7", "?1003", "?1006", "?2004"}) {
      std::string set = std::string("\x1b[") + mode;
      // These two modes are switched off on entering and on again on leaving, the reverse of the
      // others, so the expected final letters are swapped for them.
      bool hidesCursorOrBlocksWrap = std::string(mode) == "?25" || std::string(mode) == "?7";
      bool mouseMode = std::string(mode) == "?1003" || std::string(mode) == "?1006";
      // Each mode must be present, except that without the mouse the two mouse modes must be
      // absent: the right side is false only for them.
      EXPECT_EQ(enter.find(set + (hidesCursorOrBlocksWrap ? "l" : "h")) != std::string::npos, mouse || !mouseMode) << mode;
      EXPECT_EQ(leave.find(set + (hidesCursorOrBlocksWrap ? "h" : "l")) != std::string::npos, mouse || !mouseMode) << mode;
    }
    EXPECT_EQ(enter.find("\x1b[?1000"), std::string::npos);
    EXPECT_EQ(enter.find("\x1b[?1002"), std::string::npos);
    // Asks whether the terminal knows synchronized output. The answer arrives as input, in the
    // form ESC[?2026;1$y that the decoder reports as a SyncOutputReply event.
    EXPECT_NE(enter.find("\x1b[?2026$p"), std::string::npos);
    EXPECT_NE(leave.find("\x1b[?2026l"), std::string::npos);
    EXPECT_NE(leave.find("\x1b[0 q"), std::string::npos);
    EXPECT_NE(leave.find("\x1b[0m"), std::string::npos);
    // The alternate screen is left last, once everything else is back.
    EXPECT_EQ(leave.rfind("\x1b[?1049l"), leave.size() - 8);
  }
}
