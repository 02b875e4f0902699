/*
 * Splits a stream's lines into device writes, plays bytes onto a screen held in memory, and
 * gathers what a stream does into StreamStatistics. AnalyseStream goes over the lines twice: first
 * as plain bytes, for lengths, joints, opening and ending, then token by token on one
 * StreamScreen, comparing the screen before and after each token. That screen, the marks of drawn
 * cells and the PauseCounter carry over from line to line, so lines and tokens must be taken in
 * order. Counts are entered under the line where they happen, and StreamStatistics::Measure sums
 * them over a range.
 */
#include "tools/stream/stream_playback.h"

#include <algorithm>

#include "tools/stream/stream_syntax.h"

void ForEachDeviceWrite(const std::vector<std::string>& lines, const std::function<void(const std::string&)>& write) {
  std::string buffer;
  for (const std::string& line : lines) {
    for (char c : line + "\r\n") {
      buffer += c;
      if (buffer.size() == TextBufferBytes) {
        write(buffer);
        buffer.clear();
      }
    }
    // Skips an empty write when the line and its CR LF fill the buffer exactly: 126 bytes give one
    // write of 128, while 127 give a write ending in CR and another holding only LF.
    if (!buffer.empty()) write(buffer);
    buffer.clear();
  }
}

StreamScreen::StreamScreen() {
  for (VideoCell& cell : CellMemory) cell = VideoCell{' ', 0x07};
  // The screen draws into this object's own array, so the array must live as long as the screen is
  // played on.
  TheScreen.Cells = CellMemory;
  ResetConsoleDeviceState(TheState);
}

void StreamScreen::Play(const std::string& bytes) {
  Play(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

void StreamScreen::Play(const uint8_t* bytes, size_t count) { InterpretAnsi(TheScreen, TheState, bytes, count); }

namespace {

// Whether a cell drawn again shows something else: a blank shows only its background, a full
// block only its text colour.
bool ShowsOtherwise(VideoCell before, VideoCell after) {
  // Bit 7 of the attribute is masked out everywhere, so a change of that bit alone never counts. A
  // blank going from 0x07 to 0x04 looks the same, from 0x07 to 0x17 different.
  auto look = [](VideoCell cell) -> int {
    if (cell.Character == ' ' || cell.Character == 0x00 || cell.Character == 0xFF) return 0x1000 | ((cell.Attribute >> 4) & 7);
    if (cell.Character == 0xDB) return 0x2000 | (cell.Attribute & 0x0F);
    return (cell.Character << 8) | (cell.Attribute & 0x7F);
  };
  return look(before) != look(after);
}

// A move up is accepted only as the last token, and at least one save is required, so an empty
// line or a lone move up is no pause line.
bool IsWholePauseLine(const std::vector<StreamToken>& tokens) {
  size_t saves = 0;
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i].Is('s')) {
      ++saves;
    } else if (!(i + 1 == tokens.size() && tokens[i].Is('A'))) {
      return false;
    }
  }
  return saves > 0;
}

// The pieces' boundaries within one line: offsets (0-based) at which a new write begins.
std::vector<size_t> WriteBoundaries(size_t lineLength) {
  std::vector<size_t> boundaries;
  // Counts the CR LF too, as the writes do: a line of 255 bytes has boundaries at 128 and 256, one
  // of 126 bytes has none.
  for (size_t at = TextBufferBytes; at < lineLength + 2; at += TextBufferBytes) boundaries.push_back(at);
  return boundaries;
}

// Gathers consecutive saves into runs, across line ends. It needs every token in order, LineEnd
// after each line's tokens, and a final Close.
class PauseCounter {
 public:
  explicit PauseCounter(StreamStatistics& statistics) : Statistics(statistics) {}

  void Token(const StreamToken& token) {
    if (token.Is('s')) {
      // The move up was followed by this save on the same line, so it ended the earlier run and a
      // new one starts here.
      if (PendingUp) Close();
      if (Run.Saves == 0) Run.FirstLine = token.Line;
      ++Run.Saves;
      if (token.Line == Run.FirstLine) ++Run.FirstSaves;
      // Starts again on each new line, so that when the run closes only the saves of its last line
      // are left.
      if (token.Line != Run.LastLine) Run.LastSaves = 0;
      ++Run.LastSaves;
      Run.LastLine = token.Line;
      return;
    }
    if (PendingUp) Close();
    if (token.Is('A') && Run.Saves > 0) {
      PendingUp = true;  // part of the pause only if the line ends here
      return;
    }
    Close();
  }

  // A move up still pending here was the line's last token: it is accepted and the run stays open
  // for the next line.
  void LineEnd(bool wholePauseLine) {
    PendingUp = false;
    if (wholePauseLine && Run.Saves > 0) ++Run.WholeLines;
  }

  // Does nothing without an open run, so any other token may call it. Three saves at a line's end
  // and two at the start of the next make one short run of 5 saves.
  void Close() {
    PendingUp = false;
    if (Run.Saves == 0) return;
    if (Run.WholeLines > 0) {
      Statistics.Pauses.push_back(Run);
    } else {
      ++Statistics.ShortSaveRuns;
      Statistics.ShortRunSaves += Run.Saves;
    }
    Run = PauseRun{};
  }

 private:
  StreamStatistics& Statistics;
  PauseRun Run;
  bool PendingUp = false;
};

// Indexed by the value of StreamMeasure: a new measure needs its name at the same position, since
// a missing one would leave a null pointer at the end.
constexpr const char* MeasureNames[StreamMeasureCount] = {
    "lines",        "bytes",         "rows-scrolled",  "column-80",         "column-80-then-right",
    "lines-over-128", "split-sequences", "row-breaks",   "moves-up",          "save-restores",
    "returns-inside", "up-on-row-1",  "colour-39",      "four-parameter-colours", "positions",
    "moves-left",   "drawn-over",    "lines-of-255",   "cut-lines",
};

}  // namespace

const char* StreamMeasureName(StreamMeasure measure) { return MeasureNames[static_cast<size_t>(measure)]; }

bool StreamMeasureFromName(const std::string& name, StreamMeasure& measure) {
  for (size_t n = 0; n < StreamMeasureCount; ++n)
    if (name == MeasureNames[n]) {
      measure = static_cast<StreamMeasure>(n);
      return true;
    }
  return false;
}

uint64_t StreamStatistics::Measure(StreamMeasure measure, size_t first, size_t last) const {
  // A last line past the end is cut back to the end, and a first line of 0 counts as 1; a range
  // that starts after its end gives 0.
  if (last == 0 || last > PerLine.size()) last = PerLine.size();
  uint64_t total = 0;
  for (size_t n = std::max<size_t>(first, 1); n <= last; ++n) total += PerLine[n - 1][static_cast<size_t>(measure)];
  return total;
}

StreamStatistics AnalyseStream(const std::vector<std::string>& lines) {
  StreamStatistics statistics;
  statistics.Lines = lines.size();
  statistics.PerLine.assign(lines.size(), {});
  auto count = [&](size_t line, StreamMeasure measure, uint64_t amount = 1) {
    statistics.PerLine[line - 1][static_cast<size_t>(measure)] += amount;
  };
  for (size_t n = 0; n < lines.size(); ++n) {
    const std::string& line = lines[n];
    count(n + 1, StreamMeasure::Lines);
    count(n + 1, StreamMeasure::Bytes, line.size());
    statistics.Bytes += line.size();
    if (line.size() > statistics.Longest) {
      statistics.Longest = line.size();
      statistics.LongestLine = n + 1;
    }
    if (line.size() > TextBufferBytes) {
      ++statistics.LinesOver128;
      count(n + 1, StreamMeasure::LinesOver128);
    }
    if (line.size() == StreamLineLimit) count(n + 1, StreamMeasure::FullLines);
    if (n + 1 < lines.size()) {
      const std::string& next = lines[n + 1];
      // Each pair of neighbouring lines counts as exactly one kind of joint, so the three counts
      // add up to one less than the number of lines.
      if (line.ends_with("\x1b[s") && next.starts_with("\x1b[u")) {
        ++statistics.SaveRestoreJoints;
        count(n + 1, StreamMeasure::SaveRestoreJoints);
      } else if (line.ends_with("\x1b[A") || next.starts_with("\x1b[A")) {
        ++statistics.MoveUpJoints;
        count(n + 1, StreamMeasure::MoveUpJoints);
      } else {
        ++statistics.RowBreakJoints;
        count(n + 1, StreamMeasure::RowBreakJoints);
      }
    }
  }
  if (!lines.empty()) {
    statistics.OwnClear = lines.front().starts_with(StreamOpening);
    const std::string& last = lines.back();
    if (last.ends_with(StreamClosingWithReturn)) {
      statistics.LastLineEnd = StreamClosingWithReturn;
    } else if (last.ends_with(StreamClosing)) {
      statistics.LastLineEnd = StreamClosing;
    } else {
      statistics.LastLineEnd = last.substr(last.size() - std::min<size_t>(last.size(), 12));
    }
  }
  ForEachDeviceWrite(lines, [&](const std::string&) { ++statistics.Writes; });

  StreamScreen screen;
  PauseCounter pauses(statistics);
  // The cells the stream has drawn itself, moved up with every scroll.
  std::vector<bool> drawn(ScreenCells, false);
  uint64_t scrolled = 0;
  // Brings the marks level with the screen, one row per scroll, and charges each scroll to the
  // given line.
  auto followScrolls = [&](size_t line) {
    for (; scrolled < screen.Screen().RowsScrolled; ++scrolled) {
      std::move(drawn.begin() + ScreenColumns, drawn.end(), drawn.begin());
      std::fill(drawn.end() - ScreenColumns, drawn.end(), false);
      count(line, StreamMeasure::RowsScrolled);
    }
  };
  const StreamToken* previous = nullptr;
  for (size_t n = 0; n < lines.size(); ++n) {
    size_t number = n + 1;
    std::vector<StreamToken> tokens = TokeniseStreamLine(lines[n], number);
    std::vector<size_t> boundaries = WriteBoundaries(lines[n].size());
    bool wrapped = false;
    for (size_t t = 0; t < tokens.size(); ++t) {
      const StreamToken& token = tokens[t];
      bool sequence = token.TokenKind == StreamToken::Kind::Sequence;
      if (wrapped && sequence && token.Final == 'C') {
        ++statistics.LastColumnThenMoveRight;
        count(number, StreamMeasure::LastColumnThenMoveRight);
      }
      if (sequence) {
        switch (token.Final) {
          case 'H': count(number, StreamMeasure::CursorPositions); break;
          case 'D':
            count(number, StreamMeasure::MovesLeft);
            if (token.Is('D', "255")) {
              bool afterReset = previous != nullptr && previous->Is('m', "0");
              if (!afterReset)
                statistics.FormFaults.push_back({number, token.Offset, "\\e[255D stands only right after \\e[0m"});
              else if (!(n + 1 == lines.size() && t + 1 == tokens.size()))
                count(number, StreamMeasure::ReturnsInside);
            }
            break;
          case 'A':
            // Must be read before the token is played: afterwards a move up from row 2 would stand
            // on row 1 as well.
            if (screen.Screen().Row == 0) count(number, StreamMeasure::UpOnFirstRow);
            break;
          case 'm':
            if (token.Parameters.size() == 4) count(number, StreamMeasure::FourParameterColours);
            for (size_t p = 0; p < token.Parameters.size(); ++p) {
              if (token.Parameters[p] != 39) continue;
              count(number, StreamMeasure::LightGreyColours);
              // The colours in force where the 39 is read: the state, and the parameters before it.
              ConsoleDeviceState state = screen.State();
              // The earlier parameters are tried on a separate screen, so the real one still gets
              // the whole sequence once. For "\e[0;31;39m" the probe plays "\e[0;31m", its
              // foreground is no longer 7, and the 39 is a fault.
              StreamScreen probe;
              probe.State() = state;
              std::string before = "\x1b[";
              for (size_t q = 0; q < p; ++q) before += std::to_string(token.Parameters[q]) + ";";
              if (p > 0) {
                before.back() = 'm';
                probe.Play(before);
              }
              if (probe.State().Foreground != 7)
                statistics.FormFaults.push_back(
                    {number, token.Offset, "\\e[39m stands only where the foreground is light grey already"});
            }
            break;
          default: break;
        }
      }
      if (token.TokenKind == StreamToken::Kind::Unfinished) count(number, StreamMeasure::CutLines);
      size_t cell = static_cast<size_t>(screen.Screen().Row * ScreenColumns + screen.Screen().Column);
      VideoCell old = screen.Cells()[cell];
      uint64_t before = screen.Screen().LastColumnCells;
      screen.Play(token.Bytes);
      if (token.TokenKind == StreamToken::Kind::Text) {
        // A byte in column 80 of row 25 scrolls its own cell up a row.
        size_t moved = static_cast<size_t>(screen.Screen().RowsScrolled - scrolled) * ScreenColumns;
        VideoCell now = screen.Cells()[cell >= moved ? cell - moved : cell];
        if (drawn[cell] && ShowsOtherwise(old, now))
          count(number, StreamMeasure::CellsDrawnOver);
        // Marked at the old position, before followScrolls moves the marks: a byte at cell 1999
        // that scrolls one row ends up marked at 1919, where it now shows.
        drawn[cell] = true;
      }
      // Set afresh by every token, so a move right counts only directly after the byte in column
      // 80.
      wrapped = screen.Screen().LastColumnCells != before;
      if (wrapped) count(number, StreamMeasure::LastColumnCells);
      followScrolls(number);
      pauses.Token(token);
      // From the 1-based offset to the 0-based one of the boundaries. A 4-byte sequence at offset
      // 127 covers 126 to 129 and is cut at 128; one at offset 129 starts the new write whole.
      size_t start = token.Offset - 1;
      if (token.TokenKind != StreamToken::Kind::Text)
        for (size_t boundary : boundaries)
          if (start < boundary && start + token.Bytes.size() > boundary) {
            ++statistics.SequencesAcrossWrites;
            count(number, StreamMeasure::SequencesAcrossWrites);
          }
      previous = &token;
    }
    if (wrapped) statistics.LastColumnBeforeLineEnd.push_back(number);
    // Played after the line's tokens, so a scroll caused by the line end is counted on the line it
    // ends.
    screen.Play("\r\n");
    followScrolls(number);
    pauses.LineEnd(IsWholePauseLine(tokens));
    // The pointer leads into this line's tokens, which are gone in the next round; a return at the
    // start of a line therefore never counts as following a reset.
    previous = nullptr;
  }
  // A run that reaches the end of the stream is still open and would otherwise be lost.
  pauses.Close();
  statistics.RowsScrolled = screen.Screen().RowsScrolled;
  statistics.LastColumnCells = screen.Screen().LastColumnCells;
  statistics.EndColumn = screen.Screen().Column + 1;
  statistics.EndRow = screen.Screen().Row + 1;
  return statistics;
}
