#include "platform/ansi/ansi_interpreter.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr uint8_t Escape = 0x1B;
constexpr uint8_t CarriageReturn = 0x0D;
constexpr uint8_t LineFeed = 0x0A;
constexpr int LastColumn = ScreenColumns - 1;
constexpr int LastRow = ScreenTextRows - 1;

// What a byte does in each parser state.
enum class ByteAction : uint8_t {
  Draw,                  // drawn as its glyph; an unfinished sequence before it is over (an
                         // ESC inside a sequence too, as the DOS driver drew it)
  ReturnCarriage,        // CR; an unfinished sequence is dropped
  FeedLine,              // LF; likewise
  BeginEscape,           // ESC; an unfinished sequence is dropped
  BeginControlSequence,  // "[" after ESC
  ParameterDigit,
  ParameterSeparator,    // ";"
  SkipPrivateMarker,     // "=" and "?", as in the mode settings: read over
  Dispatch,              // a final byte the driver knows
};

struct Interpreter {
  AnsiScreen& Screen;
  ConsoleDeviceState& State;
};

using SequenceHandler = void (*)(Interpreter&);

// The parameters of the sequence being dispatched: an omitted one reads as 0.
int Parameter(const ConsoleDeviceState& state, int index) {
  return index < state.ParameterCount ? state.Parameters[index] : 0;
}

// Moves and positions count an omitted or zero parameter as 1.
int CountParameter(const ConsoleDeviceState& state, int index) {
  int value = Parameter(state, index);
  return value == 0 ? 1 : value;
}

void ClearCells(VideoCell* from, int count, uint8_t attribute) {
  for (int i = 0; i < count; ++i) from[i] = VideoCell{' ', attribute};
}

void ScrollUp(AnsiScreen& screen, uint8_t attribute) {
  std::memmove(screen.Cells, screen.Cells + ScreenColumns, sizeof(VideoCell) * ScreenColumns * LastRow);
  ClearCells(screen.Cells + ScreenColumns * LastRow, ScreenColumns, attribute);
  ++screen.RowsScrolled;
}

void NextRow(AnsiScreen& screen, uint8_t attribute) {
  if (screen.Row < LastRow) {
    ++screen.Row;
  } else {
    ScrollUp(screen, attribute);
  }
}

void CursorUp(Interpreter& in) { in.Screen.Row = std::max(0, in.Screen.Row - CountParameter(in.State, 0)); }

void CursorDown(Interpreter& in) { in.Screen.Row = std::min(LastRow, in.Screen.Row + CountParameter(in.State, 0)); }

void CursorForward(Interpreter& in) {
  in.Screen.Column = std::min(LastColumn, in.Screen.Column + CountParameter(in.State, 0));
}

void CursorBack(Interpreter& in) { in.Screen.Column = std::max(0, in.Screen.Column - CountParameter(in.State, 0)); }

void CursorPosition(Interpreter& in) {
  int row = CountParameter(in.State, 0);
  int column = CountParameter(in.State, 1);
  if (row > ScreenTextRows) return;  // as the DOS driver: a row below the screen is no position
  in.Screen.Row = row - 1;
  in.Screen.Column = std::min(column, ScreenColumns) - 1;
}

// Every form of J clears the whole screen, as the DOS driver did.
void EraseDisplay(Interpreter& in) {
  ClearCells(in.Screen.Cells, ScreenCells, AnsiTextAttribute(in.State));
  in.Screen.Column = 0;
  in.Screen.Row = 0;
}

void EraseLine(Interpreter& in) {
  ClearCells(in.Screen.Cells + in.Screen.Row * ScreenColumns + in.Screen.Column, ScreenColumns - in.Screen.Column,
             AnsiTextAttribute(in.State));
}

// The ANSI colour order (black, red, green, brown, blue, magenta, cyan, grey) as text colours.
constexpr uint8_t TextColourOfAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The DOS driver kept one attribute byte: blink is its bit 7, and reverse and concealed are
// colours it set (black on light grey, black on black), not modes that swap or hide the colours
// chosen later; bright and blink stay as they were.
void SelectGraphicRendition(Interpreter& in) {
  ConsoleDeviceState& state = in.State;
  int count = std::max<int>(state.ParameterCount, 1);  // "\e[m" is "\e[0m"
  for (int i = 0; i < count; ++i) {
    int value = Parameter(state, i);
    if (value == 0) {
      state.Foreground = 7;
      state.Background = 0;
      state.Bright = 0;
      state.Blink = 0;
    } else if (value == 1) {
      state.Bright = 1;
    } else if (value == 5) {
      state.Blink = 1;
    } else if (value == 7) {
      state.Foreground = 0;
      state.Background = 7;
    } else if (value == 8) {
      state.Foreground = 0;
      state.Background = 0;
    } else if (value >= 30 && value <= 37) {
      state.Foreground = TextColourOfAnsi[value - 30];
    } else if (value == 39) {
      state.Foreground = 7;
    } else if (value >= 40 && value <= 47) {
      state.Background = TextColourOfAnsi[value - 40];
    }
    // Underline (a monochrome adapter's) and the rest change nothing.
  }
}

void SaveCursorPosition(Interpreter& in) {
  in.State.SavedColumn = static_cast<uint8_t>(in.Screen.Column);
  in.State.SavedRow = static_cast<uint8_t>(in.Screen.Row);
}

void RestoreCursorPosition(Interpreter& in) {
  in.Screen.Column = std::min<int>(in.State.SavedColumn, LastColumn);
  in.Screen.Row = std::min<int>(in.State.SavedRow, LastRow);
}

// Mode 7 of "\e[=7h" and "\e[=7l" (the "=" is read over) turns the wrap at column 80 on and off.
// The other modes would set a video mode, which the console device leaves to the programs.
constexpr int WrapMode = 7;

void SetMode(Interpreter& in) {
  if (Parameter(in.State, 0) == WrapMode) in.State.WrapOff = 0;
}

void ResetMode(Interpreter& in) {
  if (Parameter(in.State, 0) == WrapMode) in.State.WrapOff = 1;
}

// The sequences the DOS driver knew but the system has no use for (the status report, key
// reassignment) end here and do nothing.
void IgnoreSequence(Interpreter&) {}

constexpr std::array<SequenceHandler, 256> BuildSequenceTable() {
  std::array<SequenceHandler, 256> table{};
  table['A'] = CursorUp;
  table['B'] = CursorDown;
  table['C'] = CursorForward;
  table['D'] = CursorBack;
  table['H'] = CursorPosition;
  table['f'] = CursorPosition;
  table['J'] = EraseDisplay;
  table['K'] = EraseLine;
  table['m'] = SelectGraphicRendition;
  table['s'] = SaveCursorPosition;
  table['u'] = RestoreCursorPosition;
  table['h'] = SetMode;
  table['l'] = ResetMode;
  for (uint8_t ignored : {'n', 'p'}) table[ignored] = IgnoreSequence;
  return table;
}

constexpr std::array<SequenceHandler, 256> Sequences = BuildSequenceTable();

constexpr std::array<std::array<ByteAction, 256>, 3> BuildParseTable() {
  std::array<std::array<ByteAction, 256>, 3> table{};
  for (auto& state : table) {
    state.fill(ByteAction::Draw);
    state[CarriageReturn] = ByteAction::ReturnCarriage;
    state[LineFeed] = ByteAction::FeedLine;
    state[Escape] = ByteAction::BeginEscape;
  }
  // After ESC anything but "[" is drawn and the ESC forgotten.
  table[AnsiEscape]['['] = ByteAction::BeginControlSequence;
  auto& sequence = table[AnsiControlSequence];
  for (int c = 0; c < 256; ++c)
    if (Sequences[c] != nullptr) sequence[c] = ByteAction::Dispatch;
  for (int c = '0'; c <= '9'; ++c) sequence[c] = ByteAction::ParameterDigit;
  sequence[';'] = ByteAction::ParameterSeparator;
  sequence['='] = ByteAction::SkipPrivateMarker;
  sequence['?'] = ByteAction::SkipPrivateMarker;
  // An ESC inside a sequence ends it and is drawn as its glyph, as the DOS driver did; an ESC
  // right after an ESC still begins a sequence.
  sequence[Escape] = ByteAction::Draw;
  return table;
}

constexpr std::array<std::array<ByteAction, 256>, 3> ParseTable = BuildParseTable();

// A parameter byte: values are 8-bit and wrap, as the DOS driver kept them; parameters beyond
// the limit are read over.
void TakeDigit(ConsoleDeviceState& state, uint8_t digit) {
  if (state.ParameterCount == 0) {
    state.ParameterCount = 1;
    state.Parameters[0] = 0;
  }
  if (state.ParametersDropped) return;
  uint8_t& value = state.Parameters[state.ParameterCount - 1];
  value = static_cast<uint8_t>(value * 10 + (digit - '0'));
}

void TakeSeparator(ConsoleDeviceState& state) {
  if (state.ParameterCount == 0) {
    state.ParameterCount = 1;
    state.Parameters[0] = 0;
  }
  if (state.ParameterCount == AnsiParameterLimit) {
    state.ParametersDropped = 1;
    return;
  }
  state.Parameters[state.ParameterCount++] = 0;
}

// What another program, or a damaged block, may have left in the state is taken back into range.
void SanitiseState(AnsiScreen& screen, ConsoleDeviceState& state) {
  if (state.ParserState > AnsiControlSequence) state.ParserState = AnsiText;
  if (state.ParameterCount > AnsiParameterLimit) state.ParameterCount = AnsiParameterLimit;
  state.Foreground &= 7;
  state.Background &= 7;
  state.Bright = state.Bright != 0 ? 1 : 0;
  state.Blink = state.Blink != 0 ? 1 : 0;
  state.WrapOff = state.WrapOff != 0 ? 1 : 0;
  screen.Column = std::clamp(screen.Column, 0, LastColumn);
  screen.Row = std::clamp(screen.Row, 0, LastRow);
}

}  // namespace

void ResetConsoleDeviceState(ConsoleDeviceState& state) {
  state.Foreground = 7;
  state.Background = 0;
  state.Bright = 0;
  state.Blink = 0;
  state.WrapOff = 0;
  state.SavedColumn = 0;
  state.SavedRow = 0;
  state.ParserState = AnsiText;
  state.ParameterCount = 0;
  state.ParametersDropped = 0;
  std::memset(state.Parameters, 0, sizeof state.Parameters);
}

uint8_t AnsiTextAttribute(const ConsoleDeviceState& state) {
  return static_cast<uint8_t>((state.Blink ? 0x80 : 0) | ((state.Background & 7) << 4) |
                              ((state.Foreground & 7) + (state.Bright ? 8 : 0)));
}

void InterpretAnsi(AnsiScreen& screen, ConsoleDeviceState& state, const uint8_t* bytes, size_t count) {
  SanitiseState(screen, state);
  Interpreter in{screen, state};
  size_t i = 0;
  while (i < count) {
    uint8_t byte = bytes[i];
    switch (ParseTable[state.ParserState][byte]) {
      case ByteAction::Draw: {
        // Text comes in runs: the attribute is the same for the whole run, and the cursor is
        // kept in locals (the cells are bytes, which the compiler must assume alias it).
        state.ParserState = AnsiText;
        uint8_t attribute = AnsiTextAttribute(state);
        const auto& text = ParseTable[AnsiText];
        int column = screen.Column;
        VideoCell* row = screen.Cells + screen.Row * ScreenColumns;
        const bool wrap = state.WrapOff == 0;
        do {
          row[column] = VideoCell{bytes[i], attribute};
          ++i;
          if (column < LastColumn) {
            ++column;
          } else if (wrap) {
            // The wrap is at once: a move right after it counts from column 1 of the next row.
            ++screen.LastColumnCells;
            screen.Column = column = 0;
            NextRow(screen, attribute);
            row = screen.Cells + screen.Row * ScreenColumns;
          }
          // With the wrap off the cursor stays in column 80: the next byte replaces this one.
        } while (i < count && text[bytes[i]] == ByteAction::Draw);
        screen.Column = column;
        continue;
      }
      case ByteAction::ReturnCarriage:
        state.ParserState = AnsiText;
        screen.Column = 0;
        break;
      case ByteAction::FeedLine:
        state.ParserState = AnsiText;
        NextRow(screen, AnsiTextAttribute(state));
        break;
      case ByteAction::BeginEscape:
        state.ParserState = AnsiEscape;
        break;
      case ByteAction::BeginControlSequence:
        state.ParserState = AnsiControlSequence;
        state.ParameterCount = 0;
        state.ParametersDropped = 0;
        break;
      case ByteAction::ParameterDigit:
        TakeDigit(state, byte);
        break;
      case ByteAction::ParameterSeparator:
        TakeSeparator(state);
        break;
      case ByteAction::SkipPrivateMarker:
        break;
      case ByteAction::Dispatch:
        state.ParserState = AnsiText;
        Sequences[byte](in);
        break;
    }
    ++i;
  }
}
