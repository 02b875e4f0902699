// Playing a stream through the console device's own interpreter, onto a screen of the tools:
// the pieces in which the run-time hands the lines to the device, and what a stream does when
// it is drawn from a cleared screen.
#pragma once

#include <cstddef>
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
};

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
};

// The stream drawn from a cleared screen with the cursor at the top left.
StreamStatistics AnalyseStream(const std::vector<std::string>& lines);

inline const std::string StreamOpening = "\x1b[40m\x1b[2J";
inline const std::string StreamClosingWithReturn = "\x1b[0m\x1b[255D";
inline const std::string StreamClosing = "\x1b[0m";
