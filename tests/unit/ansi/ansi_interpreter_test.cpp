// The console device's interpreter on a screen of its own: the rules the streams are drawn
// for, and what the DOS driver did where the streams are silent.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/ansi/ansi_interpreter.h"

namespace {

// Byte streams go through InterpretAnsi here, and the cells, cursor, colours and scroll count they
// leave are compared with what is expected. Cases() pairs inputs with results, and one test runs
// each pair on a new TestScreen, which owns the cells, the AnsiScreen that draws into them and the
// ConsoleDeviceState that carries an unfinished sequence from one call to the next. Two more tests
// work without the table: one cuts a line at each byte position, the other feeds pseudo-random
// bytes and then a damaged state. Expected positions count from 1, the interpreter's Column and
// Row from 0.
struct ExpectedCell {
  int Column, Row;  // 1-based
  uint8_t Character;
  // The low four bits are the foreground with bright as bit 3, the next three the background, and
  // bit 7 is blink: 0x97 is blinking light grey (7) on blue (1).
  uint8_t Attribute;
};

struct InterpreterCase {
  const char* What;
  std::string Input;
  int Column, Row;  // the cursor after it, 1-based
  // Only the cells listed are compared, so a stray change elsewhere goes unnoticed; an empty list
  // checks the cursor, colours and scroll count alone.
  std::vector<ExpectedCell> Cells;
  uint8_t Attribute = 0x07;  // what the driver draws in afterwards
  // Counts the rows pushed off the top, by a line feed or by the wrap on row 25; a case that
  // scrolls has to state it, since the default of 0 is checked too.
  uint64_t RowsScrolled = 0;
};

class TestScreen {
 public:
  // Screen.Cells refers to the array inside the same object, so a copied TestScreen would go on
  // drawing into the original's cells. The cursor is not set here: the cases count on a new
  // AnsiScreen starting at column 0, row 0.
  TestScreen() {
    for (VideoCell& cell : Cells) cell = VideoCell{' ', 0x07};
    Screen.Cells = Cells;
    ResetConsoleDeviceState(State);
  }
  void Feed(const std::string& bytes) {
    // The size goes along with the bytes, so a zero byte would not end the input, and the cast
    // makes characters such as \xFF arrive as 255 and not as a negative char.
    InterpretAnsi(Screen, State, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }
  // Takes 1-based positions without a range check: column 80 of row 5 is index 4 * 80 + 79 = 399.
  const VideoCell& Cell(int column, int row) const { return Cells[(row - 1) * ScreenColumns + column - 1]; }
  std::string RowText(int row) const {
    std::string text;
    for (int column = 1; column <= ScreenColumns; ++column) text += static_cast<char>(Cell(column, row).Character);
    return text;
  }

  VideoCell Cells[ScreenCells];
  AnsiScreen Screen;
  ConsoleDeviceState State{};
};

std::string Repeat(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

// Input is built from a C string, so a \x00 in a literal would cut it short. A hex escape also
// swallows hex digits that follow it, which is why "\x10" "C" is written in two pieces. Parameters
// are kept modulo 256: in \e[266;5H the row is 266 - 256 = 10. With nineteen 1s before it, 31 lies
// beyond the parameter limit, so the X comes out bright light grey (0x0F) and not red.
const std::vector<InterpreterCase>& Cases() {
  static const std::vector<InterpreterCase> cases = {
      {"text is drawn in light grey on black", "AB", 3, 1, {{1, 1, 'A', 0x07}, {2, 1, 'B', 0x07}}},
      {"every byte but ESC, CR and LF is a glyph", "\x10\x11\x07\x08\x09\x7F\xFF", 8, 1,
       {{1, 1, 0x10, 0x07}, {2, 1, 0x11, 0x07}, {3, 1, 0x07, 0x07}, {4, 1, 0x08, 0x07}, {7, 1, 0xFF, 0x07}}},
      {"a byte in column 80 wraps at once and a move right counts from column 1", "\x1b[5;80HX\x1b[5CY", 7, 6,
       {{80, 5, 'X', 0x07}, {6, 6, 'Y', 0x07}}},
      {"the wrap on row 25 scrolls first", "T\x1b[25;80HX\x1b[5CY", 7, 25,
       {{1, 1, ' ', 0x07}, {80, 24, 'X', 0x07}, {6, 25, 'Y', 0x07}}, 0x07, 1},
      {"\\e[255D from column 80 goes to column 1 of the same row", "\x1b[3;80H\x1b[255D", 1, 3, {}},
      {"relative moves stop at the edges", "\x1b[A\x1b[255D\x1b[3;3H\x1b[99B\x1b[200C", 80, 25, {}},
      {"\\e[A on row 1 stays on row 1", "\x1b[1;9H\x1b[A", 9, 1, {}},
      {"omitted moves are one step", "\x1b[3;3H\x1b[A\x1b[C\x1b[B\x1b[B\x1b[D", 3, 4, {}},
      {"LF on row 25 scrolls in the current background; the top row is lost",
       "top\x1b[25;1Hbottom\x1b[44m\n", 7, 25,
       {{1, 1, ' ', 0x07}, {1, 24, 'b', 0x07}, {1, 25, ' ', 0x17}, {80, 25, ' ', 0x17}}, 0x17, 1},
      {"CR goes to column 1, LF one row down in the same column", "abc\n\rd", 2, 2, {{1, 2, 'd', 0x07}}},
      {"\\e[2J blanks every cell in the current colours and homes the cursor", "abc\x1b[41m\x1b[2J\x1b[2C", 3, 1,
       {{1, 1, ' ', 0x47}, {80, 25, ' ', 0x47}}, 0x47},
      {"colours with bright", "\x1b[31mR\x1b[1mB\x1b[0mN\x1b[1;34;43mY\x1b[39mG\x1b[30;47mK", 7, 1,
       {{1, 1, 'R', 0x04}, {2, 1, 'B', 0x0C}, {3, 1, 'N', 0x07}, {4, 1, 'Y', 0x69}, {5, 1, 'G', 0x6F},
        {6, 1, 'K', 0x78}},
       0x78},
      {"\\e[39m after \\e[0m changes nothing", "\x1b[1;32m\x1b[0m\x1b[39mx", 2, 1, {{1, 1, 'x', 0x07}}},
      {"\\e[m is \\e[0m", "\x1b[1;31m\x1b[mx", 2, 1, {{1, 1, 'x', 0x07}}},
      {"save and restore keep the position only", "\x1b[3;5H\x1b[s\x1b[31m\x1b[10;10H\x1b[ux", 6, 3,
       {{5, 3, 'x', 0x04}}, 0x04},
      {"a later save replaces the earlier one", "\x1b[2;2H\x1b[s\x1b[4;4H\x1b[s\x1b[9;9H\x1b[u", 4, 4, {}},
      {"save at a line end and restore at the next line's start join the drawing", "ab\x1b[s\r\n\x1b[ucd", 5, 1,
       {{1, 1, 'a', 0x07}, {3, 1, 'c', 0x07}, {4, 1, 'd', 0x07}, {1, 2, ' ', 0x07}}},
      {"a whole pause line leaves the cells and the cursor in column 1 of its row",
       "\x1b[5;1H" + Repeat("\x1b[s", 24) + "\x1b[A\r\n", 1, 5, {{1, 4, ' ', 0x07}, {1, 5, ' ', 0x07}}},
      {"a sequence unfinished at CR is dropped; CR and LF act as usual",
       "\x1b[5;1Hxy\x1b[34\r\n\x1b[A\x1b[2Cz", 4, 5, {{1, 5, 'x', 0x07}, {3, 5, 'z', 0x07}}},
      {"cursor position forms", "\x1b[;7Ha\x1b[4Hb\x1b[Hc", 2, 1,
       {{7, 1, 'a', 0x07}, {1, 4, 'b', 0x07}, {1, 1, 'c', 0x07}}},
      // Where the streams are silent: as the DOS driver.
      {"after ESC a byte other than [ is drawn and the ESC dropped", "\x1bQ", 2, 1, {{1, 1, 'Q', 0x07}}},
      {"ESC ESC [ still begins a sequence", "\x1b\x1b[31mx", 2, 1, {{1, 1, 'x', 0x04}}, 0x04},
      {"an unknown final byte is drawn", "\x1b[5zq", 3, 1, {{1, 1, 'z', 0x07}, {2, 1, 'q', 0x07}}},
      {"a control byte inside a sequence is drawn and ends it", "\x1b[3\x10" "C", 3, 1,
       {{1, 1, 0x10, 0x07}, {2, 1, 'C', 0x07}}},
      {"ESC inside a sequence ends it and is drawn; the rest is text", "\x1b[3\x1b[32mx", 7, 1,
       {{1, 1, 0x1B, 0x07}, {2, 1, '[', 0x07}, {5, 1, 'm', 0x07}, {6, 1, 'x', 0x07}}},
      {"= and ? are read over; screen modes do nothing", "\x1b[?3h\x1b[=3C\x1b[=1lx", 5, 1, {{4, 1, 'x', 0x07}}},
      {"f positions as H does", "\x1b[5;9fa\x1b[3fb\x1b[;4fc\x1b[fd", 2, 1,
       {{9, 5, 'a', 0x07}, {1, 3, 'b', 0x07}, {4, 1, 'c', 0x07}, {1, 1, 'd', 0x07}}},
      {"the status report and key reassignment are ignored", "\x1b[6n\x1b[0;59;13p", 1, 1, {{1, 1, ' ', 0x07}}},
      {"blink is attribute bit 7, until \\e[0m", "\x1b[5;44mX\x1b[1;33mY\x1b[0mZ", 4, 1,
       {{1, 1, 'X', 0x97}, {2, 1, 'Y', 0x9E}, {3, 1, 'Z', 0x07}}},
      {"reverse is black on light grey; colours chosen after it apply as usual", "\x1b[1;31;44m\x1b[7mR\x1b[32mG", 3, 1,
       {{1, 1, 'R', 0x78}, {2, 1, 'G', 0x7A}}, 0x7A},
      {"concealed is black on black, bright and blink kept", "\x1b[8mc\x1b[1;5;8md\x1b[0;37mv", 4, 1,
       {{1, 1, 'c', 0x00}, {2, 1, 'd', 0x88}, {3, 1, 'v', 0x07}}},
      {"with the wrap off the cursor stays in column 80 and the last byte stands there",
       "\x1b[=7l\x1b[4;78Habcdef\x1b[2Dg", 79, 4,
       {{77, 4, ' ', 0x07}, {78, 4, 'g', 0x07}, {79, 4, 'b', 0x07}, {80, 4, 'f', 0x07}, {1, 5, ' ', 0x07}}},
      {"with the wrap off nothing scrolls at column 80 of row 25", "\x1b[=7l\x1b[25;80Hxyz", 80, 25,
       {{80, 25, 'z', 0x07}, {80, 24, ' ', 0x07}}},
      {"\\e[=7h turns the wrap back on; other modes leave it", "\x1b[=7l\x1b[=3h\x1b[1;80Hab\x1b[=7h\x1b[1;80Hcd", 2, 2,
       {{80, 1, 'c', 0x07}, {1, 2, 'd', 0x07}}},
      {"parameters are 8-bit and wrap", "\x1b[257C\x1b[266;5Hx", 6, 10, {{5, 10, 'x', 0x07}}},
      {"any J clears the whole screen and homes the cursor", "abc\x1b[3;3Hd\x1b[0Jx\x1b[5;5H\x1b[1J", 1, 1,
       {{1, 1, ' ', 0x07}, {3, 3, ' ', 0x07}}},
      {"K clears from the cursor to the end of the line", "abcdef\x1b[44m\x1b[1;3H\x1b[K", 3, 1,
       {{2, 1, 'b', 0x07}, {3, 1, ' ', 0x17}, {80, 1, ' ', 0x17}, {1, 2, ' ', 0x07}}, 0x17},
      {"a row past 25 is no position", "\x1b[5;5H\x1b[26;1H", 5, 5, {}},
      {"a column past 80 is clamped", "\x1b[3;99H", 80, 3, {}},
      {"parameters beyond the limit are read over", "\x1b[" + Repeat("1;", 19) + "31mX", 2, 1, {{1, 1, 'X', 0x0F}},
       0x0F},
      {"a zero move is one step", "\x1b[3;3H\x1b[0A\x1b[0C", 4, 2, {}},
  };
  return cases;
}

TEST(AnsiInterpreter, DrawsAsTheStreamsExpect) {
  for (const InterpreterCase& c : Cases()) {
    SCOPED_TRACE(c.What);
    // A new screen for each case keeps colours, saved positions and the wrap mode of one from
    // reaching the next.
    TestScreen screen;
    screen.Feed(c.Input);
    // After "AB" Column is 2, the cell where the next byte would go, and the table says 3.
    EXPECT_EQ(screen.Screen.Column + 1, c.Column);
    EXPECT_EQ(screen.Screen.Row + 1, c.Row);
    for (const ExpectedCell& cell : c.Cells) {
      EXPECT_EQ(screen.Cell(cell.Column, cell.Row).Character, cell.Character) << cell.Column << "," << cell.Row;
      EXPECT_EQ(screen.Cell(cell.Column, cell.Row).Attribute, cell.Attribute) << cell.Column << "," << cell.Row;
    }
    EXPECT_EQ(AnsiTextAttribute(screen.State), c.Attribute);
    EXPECT_EQ(screen.Screen.RowsScrolled, c.RowsScrolled);
    // Each input has to end outside a sequence; one that stops after "\x1b[3" would fail here even
    // with the right cells.
    EXPECT_EQ(screen.State.ParserState, AnsiText);
  }
}

// The second Feed can finish a sequence only from what the first left in State. With split 4 the
// first part ends in ESC [ and the second starts with the parameters 1;33;44.
TEST(AnsiInterpreter, ASequenceSplitAtAnyByteIsOneSequence) {
  const std::string line = "ab\x1b[1;33;44mc\x1b[12;34Hd\x1b[s\x1b[3Ae\x1b[u";
  TestScreen whole;
  whole.Feed(line);
  // Starting at 1 and stopping before size() leaves at least one byte in both parts.
  for (size_t split = 1; split < line.size(); ++split) {
    SCOPED_TRACE(split);
    TestScreen parts;
    parts.Feed(line.substr(0, split));
    parts.Feed(line.substr(split));
    EXPECT_EQ(std::memcmp(parts.Cells, whole.Cells, sizeof whole.Cells), 0);
    EXPECT_EQ(parts.Screen.Column, whole.Screen.Column);
    EXPECT_EQ(parts.Screen.Row, whole.Screen.Row);
  }
}

TEST(AnsiInterpreter, NoInputLeavesTheScreen) {
  // Bytes of every kind, at random, with long runs of digits: the cursor stays on the screen,
  // and only the cells are written (the guard words around them stay).
  struct Guarded {
    // The guards lie directly on either side of the cells, so a write up to four cells outside the
    // screen lands in one of them.
    VideoCell Before[4];
    VideoCell Cells[ScreenCells];
    VideoCell After[4];
  } memory{};
  // 0xAA does not occur in the alphabet below and is not a blank either, so a glyph or a cleared
  // cell written over a guard shows up in its Character.
  const VideoCell guard{0xAA, 0x55};
  for (VideoCell& cell : memory.Before) cell = guard;
  for (VideoCell& cell : memory.After) cell = guard;
  AnsiScreen screen;
  screen.Cells = memory.Cells;
  ConsoleDeviceState state{};
  ResetConsoleDeviceState(state);
  // ESC, [, ; and 9 are repeated to make them more frequent, so that many sequences form and many
  // numbers pass 255.
  static const char alphabet[] = "\x1b\x1b\x1b[[[;;;0123456789999ABCDHJKfhlmsu=?\r\n x\xdb";
  // The fixed seed gives the same bytes on each run, so a failure can be repeated.
  uint32_t seed = 12345;
  std::vector<uint8_t> bytes(200000);
  for (uint8_t& byte : bytes) {
    seed = seed * 1103515245u + 12345u;
    // The high half of seed is used because the low bits of such a generator repeat after short
    // periods. The - 1 leaves out the literal's closing zero.
    byte = static_cast<uint8_t>(alphabet[(seed >> 16) % (sizeof alphabet - 1)]);
  }
  InterpretAnsi(screen, state, bytes.data(), bytes.size());
  EXPECT_GE(screen.Column, 0);
  // Column 80 itself is not allowed as a resting place: a byte drawn in the last column either
  // wraps at once or leaves the cursor at index 79.
  EXPECT_LT(screen.Column, ScreenColumns);
  EXPECT_GE(screen.Row, 0);
  EXPECT_LT(screen.Row, ScreenTextRows);
  for (const VideoCell& cell : memory.Before) EXPECT_EQ(cell.Character, guard.Character);
  for (const VideoCell& cell : memory.After) EXPECT_EQ(cell.Character, guard.Character);

  // A state left damaged (by another program, say) is taken back into range.
  state.ParserState = 200;
  // The count and the saved position are set far above what the screen can hold, as the
  // interpreter must not index with them unchecked.
  state.ParameterCount = 250;
  state.SavedColumn = 200;
  state.SavedRow = 200;
  screen.Column = 500;
  screen.Row = -3;
  // The u replaces the cursor set above with the saved position, and the x then draws there, so
  // the checks below show how the saved values were brought into range.
  const uint8_t restore[] = {0x1b, '[', 'u', 'x'};
  InterpretAnsi(screen, state, restore, sizeof restore);
  // Saved column 200 becomes index 79, the x is drawn there and the wrap puts Column at 0. This
  // needs the wrap to be on; with it off the cursor would stay at 79.
  EXPECT_EQ(screen.Column, 0) << "drawn in column 80, then wrapped";
  // Saved row 200 becomes the last row, and the wrap there scrolls the screen instead of moving
  // further down, so Row stays at 24.
  EXPECT_EQ(screen.Row, ScreenTextRows - 1);
}

}  // namespace
