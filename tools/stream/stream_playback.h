// Playing a stream through the console device's own interpreter, onto a screen of the tools:
// the pieces in which the run-time hands the lines to the device, and what a stream does when
// it is drawn from a cleared screen.
#pragma once

#include <cstddef>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/ansi/ansi_interpreter.h"
#include "tools/stream/stream_source.h"

// The run-time's text buffer: every line and its CR LF go out in pieces of at most 128 bytes,
// written when the buffer is full and at the end of each line.
inline constexpr size_t TextBufferBytes = 128;
void ForEachDeviceWrite(const std::vector<std::string>& lines, const std::function<void(const std::string&)>& write);

// A text screen with the console device's state, as after power-on: blank, light grey on black,
// the cursor at the top left.
class StreamScreen {
 public:
  StreamScreen();
  void Play(const std::string& bytes);
  void Play(const uint8_t* bytes, size_t count);
  const VideoCell* Cells() const { return CellMemory; }
  VideoCell* Cells() { return CellMemory; }
  const AnsiScreen& Screen() const { return TheScreen; }
  AnsiScreen& Screen() { return TheScreen; }
  const ConsoleDeviceState& State() const { return TheState; }
  ConsoleDeviceState& State() { return TheState; }

 private:
  VideoCell CellMemory[ScreenCells];
  AnsiScreen TheScreen;
  ConsoleDeviceState TheState{};
};

struct PauseRun {
  size_t Saves = 0;       // "\e[s" in the run
  size_t WholeLines = 0;  // lines of nothing but saves and a closing "\e[A"
  size_t FirstLine = 0;
  size_t LastLine = 0;
  size_t FirstSaves = 0;  // of them on its first line, and on its last
  size_t LastSaves = 0;
};

// What the catalogue can count in a stream, each on the line where it happens (a joint between
// two lines on the first of them), so that a part of a stream can be counted as well as the
// whole.
enum class StreamMeasure : int {
  Lines,
  Bytes,
  RowsScrolled,
  LastColumnCells,          // bytes drawn in column 80
  LastColumnThenMoveRight,  // ... directly followed by a move right
  LinesOver128,
  SequencesAcrossWrites,  // sequences the 128-byte pieces cut in two
  RowBreakJoints,
  MoveUpJoints,
  SaveRestoreJoints,
  ReturnsInside,         // "\e[0m\e[255D" anywhere but at the end of the last line
  UpOnFirstRow,          // "\e[A" with the cursor on row 1
  LightGreyColours,      // colour sequences with the parameter 39
  FourParameterColours,  // colour sequences with four parameters
  CursorPositions,       // ESC [ ... H
  MovesLeft,             // ESC [ n D
  CellsDrawnOver,        // a cell the stream drew before, drawn again with something else
  FullLines,             // lines of 255 bytes
  CutLines,              // lines that end inside a sequence
  Count
};
inline constexpr size_t StreamMeasureCount = static_cast<size_t>(StreamMeasure::Count);

// The measure's name in the catalogue ("rows-scrolled"), and back; false for an unknown name.
const char* StreamMeasureName(StreamMeasure measure);
bool StreamMeasureFromName(const std::string& name, StreamMeasure& measure);

struct StreamStatistics {
  size_t Lines = 0;
  size_t Bytes = 0;  // line bytes, the CR LF not counted
  size_t Longest = 0;
  size_t LongestLine = 0;
  size_t LinesOver128 = 0;
  bool OwnClear = false;     // the first line begins with "\e[40m\e[2J"
  std::string LastLineEnd;   // "\e[0m\e[255D", "\e[0m", or the line's last bytes
  uint64_t RowsScrolled = 0;
  uint64_t LastColumnCells = 0;
  uint64_t LastColumnThenMoveRight = 0;
  std::vector<size_t> LastColumnBeforeLineEnd;  // lines whose last drawn byte wrapped the row
  std::vector<PauseRun> Pauses;                 // runs of saves that span whole lines
  size_t ShortSaveRuns = 0;
  size_t ShortRunSaves = 0;
  size_t RowBreakJoints = 0;
  size_t MoveUpJoints = 0;
  size_t SaveRestoreJoints = 0;
  size_t SequencesAcrossWrites = 0;  // sequences the 128-byte pieces cut in two
  size_t Writes = 0;
  int EndColumn = 0;  // 1-based, after the last line end
  int EndRow = 0;

  // Line n's counts in PerLine[n - 1].
  std::vector<std::array<uint64_t, StreamMeasureCount>> PerLine;
  // The measure over lines first..last (1-based, inclusive; last 0: to the end).
  uint64_t Measure(StreamMeasure measure, size_t first = 1, size_t last = 0) const;

  // Where the stream uses a sequence against the form the streams keep: "\e[255D" only
  // right after "\e[0m", "\e[39m" only where the foreground is light grey already.
  std::vector<StreamProblem> FormFaults;
};

// The stream drawn from a cleared screen with the cursor at the top left.
StreamStatistics AnalyseStream(const std::vector<std::string>& lines);

inline const std::string StreamOpening = "\x1b[40m\x1b[2J";
inline const std::string StreamClosingWithReturn = "\x1b[0m\x1b[255D";
inline const std::string StreamClosing = "\x1b[0m";
