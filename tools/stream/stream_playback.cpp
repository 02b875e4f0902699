/*
 * Plays stream lines through the console interpreter and gathers counts about them. AnalyseStream
 * first takes what the raw lines tell (sizes, joints, closing bytes), then tokenises each line and
 * plays it token by token on one StreamScreen, comparing the interpreter's counters before and
 * after. The same tokens go to a PauseCounter, which writes into the same statistics and needs
 * every token in order, LineEnd after each line and one last Close.
 */
#include "tools/stream/stream_playback.h"

#include <algorithm>

#include "tools/stream/stream_syntax.h"

void ForEachDeviceWrite(const std::vector<std::string>& lines, const std::function<void(const std::string&)>& write) {
  std::string buffer;
  for (const std::string& line : lines) {
    // The CR LF goes through the same buffer: a line of 126 bytes makes one full write of 128, a
    // line of 130 makes writes of 128 and 4. After an exactly full write the buffer is empty, so
    // no empty piece follows.
    for (char c : line + "\r\n") {
      buffer += c;
      if (buffer.size() == TextBufferBytes) {
        write(buffer);
        buffer.clear();
      }
    }
    if (!buffer.empty()) write(buffer);
    buffer.clear();
  }
}

StreamScreen::StreamScreen() {
  for (VideoCell& cell : CellMemory) cell = VideoCell{' ', 0x07};
  TheScreen.Cells = CellMemory;
  ResetConsoleDeviceState(TheState);
}

void StreamScreen::Play(const std::string& bytes) {
  Play(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// TheScreen and TheState carry over between calls, so a stream may be played in pieces of any
// size.
void StreamScreen::Play(const uint8_t* bytes, size_t count) { InterpretAnsi(TheScreen, TheState, bytes, count); }

namespace {

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool StartsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

// True for "\e[s\e[s\e[A" and for saves alone; false for an empty line, a lone "\e[A", or a move
// up that is not the last token.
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
  // The 2 is the CR LF: a line of 126 bytes fills one write and has no boundary, one of 127 has a
  // boundary at 128, just before the LF.
  for (size_t at = TextBufferBytes; at < lineLength + 2; at += TextBufferBytes) boundaries.push_back(at);
  return boundaries;
}

// Collects consecutive saves into one run, which may go on over line ends. A run that includes at
// least one whole pause line becomes a PauseRun; a shorter one only adds to the two short-run
// counts.
class PauseCounter {
 public:
  explicit PauseCounter(StreamStatistics& statistics) : Statistics(statistics) {}

  void Token(const StreamToken& token) {
    if (token.Is('s')) {
      if (PendingUp) Close();
      if (Run.Saves == 0) Run.FirstLine = token.Line;
      ++Run.Saves;
      Run.LastLine = token.Line;
      return;
    }
    // Another token follows the move up on the same line, so the move was not a closing one and
    // the run ended before it.
    if (PendingUp) Close();
    if (token.Is('A') && Run.Saves > 0) {
      PendingUp = true;  // part of the pause only if the line ends here
      return;
    }
    Close();
  }

  void LineEnd(bool wholePauseLine) {
    // The move up did close the line, so the run stays open for saves at the start of the next
    // one.
    PendingUp = false;
    if (wholePauseLine && Run.Saves > 0) ++Run.WholeLines;
  }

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

}  // namespace

StreamStatistics AnalyseStream(const std::vector<std::string>& lines) {
  StreamStatistics statistics;
  statistics.Lines = lines.size();
  for (size_t n = 0; n < lines.size(); ++n) {
    const std::string& line = lines[n];
    statistics.Bytes += line.size();
    if (line.size() > statistics.Longest) {
      statistics.Longest = line.size();
      statistics.LongestLine = n + 1;
    }
    if (line.size() > TextBufferBytes) ++statistics.LinesOver128;
    if (n + 1 < lines.size()) {
      const std::string& next = lines[n + 1];
      // Each pair of neighbouring lines counts once, under the first case that fits, so the three
      // joint counts add up to one less than the number of lines.
      if (EndsWith(line, "\x1b[s") && StartsWith(next, "\x1b[u")) {
        ++statistics.SaveRestoreJoints;
      } else if (EndsWith(line, "\x1b[A") || StartsWith(next, "\x1b[A")) {
        ++statistics.MoveUpJoints;
      } else {
        ++statistics.RowBreakJoints;
      }
    }
  }
  if (!lines.empty()) {
    statistics.OwnClear = StartsWith(lines.front(), StreamOpening);
    const std::string& last = lines.back();
    if (EndsWith(last, StreamClosingWithReturn)) {
      statistics.LastLineEnd = StreamClosingWithReturn;
    } else if (EndsWith(last, StreamClosing)) {
      statistics.LastLineEnd = StreamClosing;
    } else {
      // The min keeps the start position from going below zero when the last line is shorter than
      // 12 bytes.
      statistics.LastLineEnd = last.substr(last.size() - std::min<size_t>(last.size(), 12));
    }
  }
  ForEachDeviceWrite(lines, [&](const std::string&) { ++statistics.Writes; });

  StreamScreen screen;
  PauseCounter pauses(statistics);
  for (size_t n = 0; n < lines.size(); ++n) {
    std::vector<StreamToken> tokens = TokeniseStreamLine(lines[n], n + 1);
    std::vector<size_t> boundaries = WriteBoundaries(lines[n].size());
    bool wrapped = false;
    for (const StreamToken& token : tokens) {
      // The flag still tells about the token before this one: a move right directly after a cell
      // drawn in the last column starts from the wrapped position.
      if (wrapped && token.TokenKind == StreamToken::Kind::Sequence && token.Final == 'C')
        ++statistics.LastColumnThenMoveRight;
      uint64_t before = screen.Screen().LastColumnCells;
      screen.Play(token.Bytes);
      wrapped = screen.Screen().LastColumnCells != before;
      pauses.Token(token);
      size_t start = token.Offset - 1;
      if (token.TokenKind != StreamToken::Kind::Text)
        for (size_t boundary : boundaries)
          if (start < boundary && start + token.Bytes.size() > boundary) ++statistics.SequencesAcrossWrites;
    }
    if (wrapped) statistics.LastColumnBeforeLineEnd.push_back(n + 1);
    screen.Play("\r\n");
    pauses.LineEnd(IsWholePauseLine(tokens));
  }
  // A run that lasts to the end of the stream has no later token to close it.
  pauses.Close();
  statistics.RowsScrolled = screen.Screen().RowsScrolled;
  statistics.LastColumnCells = screen.Screen().LastColumnCells;
  statistics.EndColumn = screen.Screen().Column + 1;
  statistics.EndRow = screen.Screen().Row + 1;
  return statistics;
}
