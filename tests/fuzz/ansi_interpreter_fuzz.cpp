// The console device's ANSI interpreter over any bytes, from a fresh state or from any state a
// damaged machine block may hold: the cursor stays on the screen, nothing outside the cells is
// written, and the bytes drawn in one piece or cut into pieces anywhere give the same screen.
//
// Input: a seed for the cuts (2 bytes), a mode byte (bit 0: the next bytes are the starting
// state and cursor), then the bytes written to the device.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "platform/ansi/ansi_interpreter.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

struct Console {
  std::unique_ptr<VideoCell[]> Cells = std::make_unique<VideoCell[]>(ScreenCells);
  AnsiScreen Screen;
  ConsoleDeviceState State{};
};

void CheckCursor(const AnsiScreen& screen) {
  FUZZ_CHECK(screen.Column >= 0 && screen.Column < ScreenColumns && screen.Row >= 0 && screen.Row < ScreenTextRows,
             "cursor at " + std::to_string(screen.Column) + "," + std::to_string(screen.Row));
}

std::string StateText(const ConsoleDeviceState& s) {
  std::string text = "fg " + std::to_string(s.Foreground) + " bg " + std::to_string(s.Background) + " bright " +
                     std::to_string(s.Bright) + " saved " + std::to_string(s.SavedColumn) + "," +
                     std::to_string(s.SavedRow) + " parser " + std::to_string(s.ParserState) + " parameters " +
                     std::to_string(s.ParameterCount) + (s.ParametersDropped ? "+" : "") + ":";
  for (uint8_t p : s.Parameters) text += " " + std::to_string(p);
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  FuzzSplitter splitter(input.Word());
  uint8_t mode = input.Byte();
  Console whole, pieces;
  ResetConsoleDeviceState(whole.State);
  for (int i = 0; i < ScreenCells; ++i) whole.Cells[i] = VideoCell{static_cast<uint8_t>('a' + i % 26), 0x1E};
  if ((mode & 1) != 0) {
    // Whatever another program, or a damaged block, left in the device's state.
    std::string_view state = input.Take(8 + AnsiParameterLimit);
    std::memcpy(&whole.State, state.data(), state.size());
    whole.Screen.Column = static_cast<int8_t>(input.Byte());
    whole.Screen.Row = static_cast<int8_t>(input.Byte());
  }
  std::memcpy(pieces.Cells.get(), whole.Cells.get(), sizeof(VideoCell) * ScreenCells);
  pieces.State = whole.State;
  pieces.Screen = whole.Screen;
  whole.Screen.Cells = whole.Cells.get();
  pieces.Screen.Cells = pieces.Cells.get();

  std::string_view bytes = input.Rest();
  const auto* stream = reinterpret_cast<const uint8_t*>(bytes.data());
  InterpretAnsi(whole.Screen, whole.State, stream, bytes.size());
  CheckCursor(whole.Screen);
  for (size_t at = 0; at < bytes.size();) {
    size_t length = splitter.NextPieceLength(bytes.size() - at);
    InterpretAnsi(pieces.Screen, pieces.State, stream + at, length);
    CheckCursor(pieces.Screen);
    at += length;
  }
  if (bytes.empty()) return 0;

  FUZZ_CHECK(std::memcmp(whole.Cells.get(), pieces.Cells.get(), sizeof(VideoCell) * ScreenCells) == 0,
             "the cells differ");
  FUZZ_CHECK(whole.Screen.Column == pieces.Screen.Column && whole.Screen.Row == pieces.Screen.Row,
             "cursor " + std::to_string(whole.Screen.Column) + "," + std::to_string(whole.Screen.Row) + " against " +
                 std::to_string(pieces.Screen.Column) + "," + std::to_string(pieces.Screen.Row));
  FUZZ_CHECK(whole.Screen.RowsScrolled == pieces.Screen.RowsScrolled &&
                 whole.Screen.LastColumnCells == pieces.Screen.LastColumnCells,
             "the counters differ");
  FUZZ_CHECK(StateText(whole.State) == StateText(pieces.State), StateText(whole.State) + "\nagainst\n" + StateText(pieces.State));
  return 0;
}
