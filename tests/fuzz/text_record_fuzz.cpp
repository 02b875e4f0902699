// The text record reader and the paging viewer over any file: a record is read byte for byte
// or refused with run-time error 100 when the file ends before it; the viewer then pages
// through whatever the record holds (any line count, any length byte, any colour code and
// control character) without writing outside its window or leaving its lines, and for a record
// of plain lines every move shows just what drawing that page afresh shows.
//
// Input: the viewer (article reader, NEWKRV, KRVVIEW), a byte whose bit 0 says how the rest is
// laid out and whose other bits pick the record, a key count and the keys (each one of Home,
// End, Up, Down, Page Up, Page Down), then either the whole file, or the record from its line
// count on, in a file of exactly one record.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "common/text_record.h"
#include "common/text_viewer.h"
#include "platform/console/console.h"
#include "platform/machine/machine.h"
#include "tests/fuzz/fuzz_folder.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/fuzz/open_files.h"
#include "tests/fuzz/run_error_trap.h"
#include "tests/support/test_machine.h"

namespace {

const TextViewer Viewers[3] = {
    {.ViewerWindow = {1, 9, 80, 25}, .PageRows = 17, .DefaultColor = 8, .NextPageStep = 17, .PageBackStep = 16},
    {.ViewerWindow = {1, 7, 80, 19}, .PageRows = 13, .DefaultColor = 3, .NextPageStep = 13, .PageBackStep = 13},
    {.ViewerWindow = {1, 7, 80, 20}, .PageRows = 14, .DefaultColor = 3, .NextPageStep = 14, .PageBackStep = 14},
};

std::string RecordPath;
TextRecord Record;

// Cells outside the window are never the viewer's.
constexpr VideoCell Outside{'#', 0x5A};

bool PlainLine(const TextLine& line) {
  if (line.Length >= TextLineCharacters) return false;  // a full row wraps the cursor onward
  for (int i = 0; i < line.Length; ++i)
    if (line.Characters[i] == 7 || line.Characters[i] == 8 || line.Characters[i] == 10 || line.Characters[i] == 13)
      return false;
  return true;
}

std::vector<VideoCell> WindowCells(const ViewerWindowArea& window) {
  std::vector<VideoCell> cells;
  for (int row = window.Top; row <= window.Bottom; ++row)
    for (int column = window.Left; column <= window.Right; ++column)
      cells.push_back(Machine().Display.Cells[(row - 1) * ScreenColumns + column - 1]);
  return cells;
}

// The page at TopLine as a page is drawn: the window cleared, then its lines one under another.
std::vector<VideoCell> PageDrawnAfresh(const TextViewer& viewer) {
  const std::vector<VideoCell> before = WindowCells(viewer.ViewerWindow);
  ClearWindow();
  for (int row = 1; row <= viewer.PageRows; ++row) {
    int line = TopLine + row - 1;
    static const TextLine empty{};
    bool held = line <= Record.LineCount && line <= TextRecordLineSlots;
    WriteColorLine(held ? Record.Lines[line - 1] : empty, viewer.DefaultColor);
    if (row < viewer.PageRows) WriteLine();
  }
  std::vector<VideoCell> page = WindowCells(viewer.ViewerWindow);
  // Back as the viewer left it, for the moves that follow.
  const ViewerWindowArea& window = viewer.ViewerWindow;
  size_t i = 0;
  for (int row = window.Top; row <= window.Bottom; ++row)
    for (int column = window.Left; column <= window.Right; ++column)
      Machine().Display.Cells[(row - 1) * ScreenColumns + column - 1] = before[i++];
  return page;
}

bool SameCells(const std::vector<VideoCell>& a, const std::vector<VideoCell>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(VideoCell)) == 0;
}

void CheckViewer(const TextViewer& viewer, bool plainRecord) {
  const ViewerWindowArea& window = viewer.ViewerWindow;
  int lastTop = ViewerLineCount() - viewer.PageRows + 1;
  FUZZ_CHECK(TopLine >= 1 && TopLine <= lastTop, "TopLine " + std::to_string(TopLine) + " of " + std::to_string(lastTop));
  const DisplayState& display = Machine().Display;
  FUZZ_CHECK(display.CursorColumn + 1 >= window.Left && display.CursorColumn + 1 <= window.Right &&
                 display.CursorRow + 1 >= window.Top && display.CursorRow + 1 <= window.Bottom,
             "the cursor left the window");
  for (int row = 1; row <= ScreenTextRows; ++row) {
    for (int column = 1; column <= ScreenColumns; ++column) {
      if (row >= window.Top && row <= window.Bottom && column >= window.Left && column <= window.Right) continue;
      const VideoCell& cell = display.Cells[(row - 1) * ScreenColumns + column - 1];
      FUZZ_CHECK(cell.Character == Outside.Character && cell.Attribute == Outside.Attribute,
                 "cell " + std::to_string(column) + "," + std::to_string(row) + " outside the window was written");
    }
  }
  if (plainRecord)
    FUZZ_CHECK(SameCells(WindowCells(window), PageDrawnAfresh(viewer)),
               "page at line " + std::to_string(TopLine) + " is not what drawing it afresh shows");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static TestMachine machine;
  static FuzzFolder folder("text-record");
  RecordPath = folder.File("REC.DAT");
  InitConsole();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  const TextViewer& viewer = Viewers[input.Byte() % 3];
  uint8_t layout = input.Byte();
  std::string_view keys = input.Take(input.Byte());
  std::string file;
  int16_t recordNumber = 0;
  if ((layout & 1) != 0) {
    file = input.Rest();
    recordNumber = static_cast<int16_t>(static_cast<int8_t>(layout) >> 1);
  } else {
    file.assign(TextRecordSize, '\0');
    std::string_view rest = input.Take(TextRecordSize - 256);
    file.replace(256, rest.size(), rest);
  }
  {
    std::ofstream out(RecordPath, std::ios::binary | std::ios::trunc);
    out.write(file.data(), static_cast<std::streamsize>(file.size()));
  }

  uint64_t end = (static_cast<uint64_t>(recordNumber) + 1) * TextRecordSize;
  bool fits = recordNumber >= 0 && end <= file.size();
  std::memset(&Record, 0xEE, sizeof Record);
  OpenFiles open;
  try {
    ReadTextRecord(RecordPath, recordNumber, Record);
    FUZZ_CHECK(fits, "record " + std::to_string(recordNumber) + " read from " + std::to_string(file.size()) + " bytes");
  } catch (const RunErrorTrapped& error) {
    FUZZ_CHECK(!fits && error.ErrorNumber == 100, "run-time error " + std::to_string(error.ErrorNumber));
    open.CloseTheNewOnes();
    return 0;
  }
  FUZZ_CHECK(std::memcmp(&Record, file.data() + (end - TextRecordSize), TextRecordSize) == 0, "not byte for byte");

  for (int i = 0; i < ScreenCells; ++i) Machine().Display.Cells[i] = Outside;
  SetTextWindow(viewer.ViewerWindow.Left, viewer.ViewerWindow.Top, viewer.ViewerWindow.Right, viewer.ViewerWindow.Bottom);
  SetTextColor(viewer.DefaultColor);
  SetBackgroundColor(0);
  ClearWindow();
  UseTextViewer(viewer, Record);
  DrawOpeningPage();
  bool plainRecord = true;
  for (int line = 1; line <= ViewerLineCount(); ++line)
    if (line <= Record.LineCount && !PlainLine(Record.Lines[line - 1])) plainRecord = false;
  CheckViewer(viewer, plainRecord);
  for (char key : keys) {
    switch (static_cast<uint8_t>(key) % 6) {
      case 0: ShowFirstPage(); break;
      case 1: ShowLastPage(); break;
      case 2: ScrollLineUp(); break;
      case 3: ScrollLineDown(); break;
      case 4: ShowPreviousPage(); break;
      default: ShowNextPage(); break;
    }
    CheckViewer(viewer, plainRecord);
  }
  return 0;
}
