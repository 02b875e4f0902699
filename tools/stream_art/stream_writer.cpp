#include "tools/stream_art/stream_writer.h"

#include <algorithm>

namespace {

const std::string Save = "\x1b[s";
const std::string Restore = "\x1b[u";
const std::string Up = "\x1b[A";
const std::string BlackBackground = "\x1b[40m";

constexpr int LastRow = ScreenTextRows;
constexpr int LastColumn = ScreenColumns;

// Text colour 0..7 to its ANSI colour number (30 + n, 40 + n).
constexpr int AnsiOfTextColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

bool IsBlank(uint8_t c) { return c == ' ' || c == 0x00 || c == 0xFF; }
constexpr uint8_t FullBlock = 0xDB;
constexpr uint8_t UpperHalf = 0xDF, LowerHalf = 0xDC, LeftHalf = 0xDD, RightHalf = 0xDE;

int Foreground(uint8_t attribute) { return attribute & 0x0F; }
int Background(uint8_t attribute) { return (attribute >> 4) & 0x07; }
uint8_t Attribute(int foreground, int background) { return static_cast<uint8_t>(foreground | (background << 4)); }

// The one colour a cell shows all over, or -1.
int SolidColour(VideoCell cell) {
  int fg = Foreground(cell.Attribute), bg = Background(cell.Attribute);
  if (IsBlank(cell.Character)) return bg;
  if (cell.Character == FullBlock) return fg;
  bool shade = cell.Character >= 0xB0 && cell.Character <= 0xB2;
  bool half = cell.Character >= LowerHalf && cell.Character <= UpperHalf && cell.Character != FullBlock;
  if ((shade || half) && fg == bg) return bg;
  return -1;
}

// A half block drawn the other way round in swapped colours; the cell itself when there is none
// (the background cannot take a bright colour).
VideoCell Mirror(VideoCell cell) {
  int fg = Foreground(cell.Attribute), bg = Background(cell.Attribute);
  uint8_t other = 0;
  switch (cell.Character) {
    case UpperHalf: other = LowerHalf; break;
    case LowerHalf: other = UpperHalf; break;
    case LeftHalf: other = RightHalf; break;
    case RightHalf: other = LeftHalf; break;
    default: return cell;
  }
  if (fg > 7) return cell;
  return VideoCell{other, Attribute(bg, fg)};
}

bool LooksSame(VideoCell a, VideoCell b) {
  int solidA = SolidColour(a), solidB = SolidColour(b);
  if (solidA >= 0 || solidB >= 0) return solidA == solidB;
  auto same = [](VideoCell x, VideoCell y) {
    return x.Character == y.Character && Foreground(x.Attribute) == Foreground(y.Attribute) &&
           Background(x.Attribute) == Background(y.Attribute);
  };
  return same(a, b) || same(Mirror(a), b);
}

// A way to draw a cell, and which of its colours matter (-1: any).
struct CellForm {
  uint8_t Character;
  int Foreground;
  int Background;
};

std::vector<CellForm> FormsOf(VideoCell cell) {
  int solid = SolidColour(cell);
  if (solid >= 0) {
    std::vector<CellForm> forms;
    if (solid < 8) forms.push_back({' ', -1, solid});
    forms.push_back({FullBlock, solid, -1});
    return forms;
  }
  std::vector<CellForm> forms{{cell.Character, Foreground(cell.Attribute), Background(cell.Attribute)}};
  VideoCell mirror = Mirror(cell);
  if (mirror.Character != cell.Character)
    forms.push_back({mirror.Character, Foreground(mirror.Attribute), Background(mirror.Attribute)});
  return forms;
}

std::string SequenceOf(const std::vector<int>& parameters, size_t limit = 4) {
  if (parameters.empty()) return "";
  std::string text = "\x1b[";
  for (size_t i = 0; i < parameters.size(); ++i) {
    if (i > 0) text += i % limit == 0 ? "m\x1b[" : ";";
    text += std::to_string(parameters[i]);
  }
  return text + "m";
}

// The shortest colour sequence from the device's colours to the form's; from colours that are
// not known, only a reset can be taken.
std::string ColourChange(const ConsoleDeviceState& state, const CellForm& form, bool known = true, size_t limit = 4) {
  std::string best;
  bool haveBest = false;
  // Without a reset: possible unless a dark colour is asked for while bright is on.
  if (known && !(form.Foreground >= 0 && form.Foreground < 8 && state.Bright)) {
    std::vector<int> parameters;
    if (form.Foreground >= 0) {
      if (form.Foreground >= 8 && !state.Bright) parameters.push_back(1);
      if ((form.Foreground & 7) != state.Foreground) parameters.push_back(30 + AnsiOfTextColour[form.Foreground & 7]);
    }
    if (form.Background >= 0 && form.Background != state.Background)
      parameters.push_back(40 + AnsiOfTextColour[form.Background]);
    best = SequenceOf(parameters, limit);
    haveBest = true;
  }
  std::vector<int> parameters{0};
  if (form.Foreground >= 0) {
    if (form.Foreground >= 8) parameters.push_back(1);
    if ((form.Foreground & 7) != 7) parameters.push_back(30 + AnsiOfTextColour[form.Foreground & 7]);
  }
  if (form.Background > 0) parameters.push_back(40 + AnsiOfTextColour[form.Background]);
  std::string reset = SequenceOf(parameters, limit);
  if (!haveBest || reset.size() < best.size()) best = reset;
  return best;
}

std::string Count(char final, int n) {
  return n == 1 ? std::string("\x1b[") + final : "\x1b[" + std::to_string(n) + final;
}

// The shortest form of a cursor position.
std::string AbsolutePosition(int row, int column) {
  if (row == 1 && column == 1) return "\x1b[H";
  if (column == 1) return "\x1b[" + std::to_string(row) + "H";
  if (row == 1) return "\x1b[;" + std::to_string(column) + "H";
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

std::string Repeat(const std::string& piece, size_t times) {
  std::string text;
  for (size_t i = 0; i < times; ++i) text += piece;
  return text;
}

}  // namespace

bool CellsLookSame(VideoCell a, VideoCell b) { return LooksSame(a, b); }

StreamWriter::StreamWriter(bool ownClear, bool clearedBefore) : ScreenKnown(ownClear || clearedBefore) {
  if (ownClear) {
    Append(StreamOpening);
    Known.fill(true);
  } else if (clearedBefore) {
    Known.fill(true);
  } else {
    Append(StreamClosing);  // the colours the screen was left with are not known
  }
}

StreamWriter::StreamWriter(OverTheScreen)
    : ScreenKnown(false), Over(true), CursorKnown(false), ColoursKnown(false), SavedKnown(false) {}

void StreamWriter::SetColourParameterLimit(size_t limit) { ParameterLimit = std::clamp<size_t>(limit, 1, 4); }

void StreamWriter::SetWidth(size_t width) {
  BaseWidth = std::clamp<size_t>(width, NarrowestWidth, StreamLineLimit);
  if (ScheduledLeft == 0) LineWidth = BaseWidth;
}

void StreamWriter::ScheduleWidths(const std::vector<size_t>& widths, bool exact) {
  Schedule = widths;
  ScheduleExact = exact;
  ScheduledLeft = widths.size();
  if (ScheduledLeft > 0) LineWidth = std::clamp<size_t>(Schedule.front(), NarrowestWidth, StreamLineLimit);
}

int StreamWriter::Row() const { return PendingBreak ? std::min(ModelRow() + 1, LastRow) : ModelRow(); }

int StreamWriter::Column() const { return PendingBreak ? 1 : ModelColumn(); }

bool StreamWriter::Shows(int row, int column, uint8_t character, uint8_t attribute) const {
  if (row < 1 || row > LastRow || column < 1 || column > LastColumn) return false;
  size_t index = static_cast<size_t>((row - 1) * ScreenColumns + column - 1);
  return Known[index] && LooksSame(Model.Cells()[index], VideoCell{character, attribute});
}

uint8_t StreamWriter::Attribute() const { return AnsiTextAttribute(Model.State()); }

std::string StreamWriter::ColourChangeFor(uint8_t character, uint8_t attribute) const {
  std::string best;
  bool first = true;
  for (const CellForm& form : FormsOf(VideoCell{character, attribute})) {
    std::string change = ColourChange(Model.State(), form, ColoursKnown, ParameterLimit);
    if (first || change.size() < best.size()) best = change;
    first = false;
  }
  return best;
}

void StreamWriter::DrawCell(int row, int column, uint8_t character, uint8_t attribute) {
  ResolvePending();
  std::string move, colour;
  uint8_t byte = character;
  for (int attempt = 0;; ++attempt) {
    move = MoveBytes(row, column);
    bool first = true;
    for (const CellForm& form : FormsOf(VideoCell{character, attribute})) {
      std::string change = ColourChange(Model.State(), form, ColoursKnown, ParameterLimit);
      if (first || change.size() < colour.size()) {
        colour = change;
        byte = form.Character;
      }
      first = false;
    }
    // Drawn over the screen, a byte in column 80 keeps room after it for the move that goes on
    // from the next row, so that the line never ends right after it.
    size_t after = Over && column == LastColumn ? 16 : 0;
    if (attempt > 0 || Fits(move.size() + colour.size() + 1 + after)) break;
    bool blacken = (ModelRow() == LastRow || Relative()) && Model.State().Background != 0;
    // An armed cut ends the full line inside a colour sequence: the change to come, cut short,
    // when it changes the foreground alone; or, when a foreground is named, that one's
    // "\e[3n" wherever it brings the line to its width exactly.
    std::string fragment;
    if (CutArmed && move.empty() && CutParameter == 0 && colour.size() == 5 && colour[2] == '3')
      fragment = colour.substr(0, colour.size() - 1);
    if (CutArmed && CutParameter != 0) fragment = "\x1b[" + std::to_string(CutParameter);
    size_t cutBytes = fragment.size() + (blacken ? BlackBackground.size() : 0);
    bool fitsCut = CutParameter == 0 ? Line.size() + cutBytes <= LineWidth : Line.size() + cutBytes == LineWidth;
    if (!fragment.empty() && fitsCut) {
      CutArmed = false;
      uint64_t scrolls = Model.Screen().RowsScrolled;
      if (blacken) Append(BlackBackground);  // the line end may scroll
      Append(fragment);
      WriteLineEnd();
      Append(Up);
      row -= static_cast<int>(Model.Screen().RowsScrolled - scrolls);
      continue;
    }
    // On a long line that is to be filled, the colour change goes on over the line end:
    // written here, it fills the line.
    if (OnScheduledLine() && !colour.empty() && Fits(colour.size())) Append(colour);
    uint64_t scrolls = Model.Screen().RowsScrolled;
    Break(Joint);
    row -= static_cast<int>(Model.Screen().RowsScrolled - scrolls);  // the joint scrolled the row up
  }
  std::string padded = PaddedMove(row, column, move, colour.size() + 1);
  GapPaddingLeft -= padded.size() - move.size();
  Append(padded);
  Append(colour);
  if (CursorKnown) Known[static_cast<size_t>((ModelRow() - 1) * ScreenColumns + ModelColumn() - 1)] = true;
  uint64_t wrapsBefore = Model.Screen().LastColumnCells;
  Append(std::string(1, static_cast<char>(byte)));
  LastWrapped = Model.Screen().LastColumnCells != wrapsBefore;
}

void StreamWriter::MoveTo(int row, int column) {
  ResolvePending();
  std::string move;
  for (int attempt = 0;; ++attempt) {
    move = MoveBytes(row, column);
    if (attempt > 0 || Fits(move.size())) break;
    uint64_t scrolls = Model.Screen().RowsScrolled;
    Break(Joint);
    row -= static_cast<int>(Model.Screen().RowsScrolled - scrolls);
  }
  Append(move);
}

void StreamWriter::PlaceAt(int row, int column) {
  ResolvePending();
  AppendWhole(AbsolutePosition(row, column));
}

void StreamWriter::RowBreak() {
  if (LastWrapped) {
    // The byte in column 80 took the cursor to the next row already; a line end would add one.
    LastWrapped = false;
    WrapIsTheBreak = true;
    return;
  }
  ResolvePending();
  PendingBreak = true;
}

void StreamWriter::Saves(size_t count) {
  ResolvePending();
  while (count > 0) {
    if (Fits(Save.size())) {
      Append(Save);
    } else {
      Break(JointStyle::SaveRestore);  // its save is one of the run
    }
    --count;
  }
}

void StreamWriter::EndLine(JointStyle style) {
  if (PendingBreak) {
    ResolvePending();
    return;
  }
  // A line that holds only the restore of the joint before has nothing to end.
  if (!Line.empty() && Line != Restore) Break(style);
}

void StreamWriter::Pause(size_t saves, size_t most) {
  ResolvePending();
  if (!Line.empty()) {
    auto room = [&] {
      return Line.size() + Up.size() < LineWidth ? (LineWidth - Line.size() - Up.size()) / Save.size() : 0;
    };
    // A first run that is asked for and does not fit goes on the next line, after a restore.
    if (most != AsManyAsFit && room() < std::min(most, saves)) Break(JointStyle::SaveRestore);
    size_t first = std::min({room(), saves, most});
    Append(Repeat(Save, first));
    saves -= first;
    if (saves == 0) return;
    Append(Up);
    WriteLineEnd();
  }
  constexpr size_t SavesPerLine = 24;
  for (; saves >= SavesPerLine; saves -= SavesPerLine) {
    Append(Repeat(Save, SavesPerLine) + Up);
    WriteLineEnd();
  }
  if (saves > 0) Append(Repeat(Save, saves));
}

void StreamWriter::CutJoint(const std::string& fragment) {
  ResolvePending();
  if (!Fits(fragment.size() + BlackBackground.size())) Break(Joint);
  // The line end may scroll, and the new row takes the background in force.
  if ((ModelRow() == LastRow || Relative()) && Model.State().Background != 0) Append(BlackBackground);
  Append(fragment);
  WriteLineEnd();
  Append(Up);
}

void StreamWriter::ReturnToColumnOne() {
  ResolvePending();
  AppendWhole(StreamClosingWithReturn);
}

void StreamWriter::WriteColours(const std::vector<int>& parameters) {
  ResolvePending();
  AppendWhole(SequenceOf(parameters));
}

std::string StreamWriter::PaddedMove(int row, int column, const std::string& move, size_t after) const {
  int fromColumn = ModelColumn();
  if (GapPaddingLeft == 0 || !ScreenKnown || row != ModelRow() || column <= fromColumn) return move;
  uint8_t attribute = Attribute();
  for (int c = fromColumn; c < column; ++c)
    if (!Shows(row, c, ' ', attribute)) return move;
  // Some of the gap drawn as the blanks it shows already, the rest moved over.
  int gap = column - fromColumn;
  std::string best = move;
  size_t bestAdded = 0;
  for (int blanks = 1; blanks <= gap; ++blanks) {
    std::string padded = std::string(static_cast<size_t>(blanks), ' ') + (blanks < gap ? Count('C', gap - blanks) : "");
    if (padded.size() <= move.size()) continue;
    size_t added = padded.size() - move.size();
    if (added > GapPaddingLeft || !Fits(padded.size() + after)) break;
    if (added > bestAdded) {
      best = padded;
      bestAdded = added;
    }
  }
  return best;
}

void StreamWriter::FillTo(size_t length) {
  // The moves without a count, last first, take the count 1: the same move, a byte longer.
  for (size_t at = Line.size(); Line.size() < length && at >= 3;) {
    --at;
    char final = Line[at];
    if ((final == 'B' || final == 'C' || final == 'D') && Line[at - 1] == '[' && Line[at - 2] == '\x1b') {
      Line.insert(at, "1");
      at -= 2;
    }
  }
}

void StreamWriter::Pad() {
  if (PaddingLeft == 0 || Relative() || !Placed()) return;
  bool blackened = ModelRow() == LastRow && Model.State().Background != 0;
  size_t tail = blackened ? BlackBackground.size() : 0;
  uint8_t attribute = Attribute();
  while (PaddingLeft > 0 && Line.size() + 1 + tail <= LineWidth && ModelColumn() < LastColumn &&
         Shows(ModelRow(), ModelColumn(), ' ', attribute)) {
    Append(" ");
    --PaddingLeft;
  }
}

std::vector<std::string> StreamWriter::Finish(const std::string& closing) {
  if (closing.empty()) {
    // The stream ends as its last step left it; a restore that begins the next line belongs
    // to the stream that goes on from here.
    if (!Line.empty() && Line != Restore) WriteLineEnd();
    return Done;
  }
  PendingBreak = false;  // the stream's last line end is that row break
  // After a byte in column 80 the cursor is on the next row already: the move up keeps the
  // last line end from adding an empty row.
  std::string end = LastWrapped || WrapIsTheBreak ? Up + closing : closing;
  if (!Line.empty() && Line.size() + end.size() > LineWidth) Break(Joint);
  Append(end);
  WriteLineEnd();
  return Done;
}

void StreamWriter::FollowOn() { Done.clear(); }

void StreamWriter::RestoreCursor() {
  ResolvePending();
  AppendWhole(Restore);
}

void StreamWriter::WriteAtCursor(const std::string& text) {
  ResolvePending();
  for (char c : text) AppendWhole(std::string(1, c));
}

void StreamWriter::CopyLines(const std::vector<std::string>& lines, const StreamScreen& after) {
  ResolvePending();
  const ConsoleDeviceState& target = after.State();
  const AnsiScreen& screen = after.Screen();
  // The saved position matters only when the lines restore it before they save one of their own.
  bool savedMatters = false;
  for (const std::string& line : lines) {
    size_t restore = line.find(Restore), save = line.find(Save);
    if (restore != std::string::npos && (save == std::string::npos || restore < save)) savedMatters = true;
    if (restore != std::string::npos || save != std::string::npos) break;
  }
  const ConsoleDeviceState& state = Model.State();
  if (savedMatters && (!SavedKnown || state.SavedRow != target.SavedRow || state.SavedColumn != target.SavedColumn)) {
    Append(AbsolutePosition(target.SavedRow + 1, target.SavedColumn + 1));
    Append(Save);
  }
  int foreground = target.Foreground + (target.Bright ? 8 : 0);
  bool resetFirst = !lines.empty() && lines.front().starts_with(StreamClosing);
  if (!resetFirst && (!ColoursKnown || state.Foreground != target.Foreground || state.Background != target.Background ||
      state.Bright != target.Bright))
    Append(ColourChange(state, CellForm{'x', foreground, target.Background}, ColoursKnown, ParameterLimit));
  Append(AbsolutePosition(screen.Row + 1, screen.Column + 1));
  WriteLineEnd();
  for (const std::string& line : lines) {
    Append(line);
    WriteLineEnd();
  }
  // What the lines drew is their own stream's business: nothing of the screen is taken as known.
  Known.fill(false);
}

void StreamWriter::NoteKnowledge(const std::string& bytes) {
  // Where the cursor, the colours and the saved position stand after the bytes, for a stream
  // that draws over the screen: an absolute position places the cursor, a save keeps what is
  // known of it, a restore brings back what was known of the saved one, a reset sets the colours.
  for (size_t at = 0; at + 2 < bytes.size(); ++at) {
    if (bytes[at] != '\x1b' || bytes[at + 1] != '[') continue;
    size_t end = at + 2;
    while (end < bytes.size() && ((bytes[end] >= '0' && bytes[end] <= '9') || bytes[end] == ';')) ++end;
    if (end >= bytes.size()) break;
    char final = bytes[end];
    if (final == 'H') CursorKnown = true;
    if (final == 's') SavedKnown = CursorKnown;
    if (final == 'u') CursorKnown = SavedKnown;
    if (final == 'm' && bytes[at + 2] == '0') ColoursKnown = true;
    at = end;
  }
}

void StreamWriter::AppendWhole(const std::string& bytes) {
  if (!Fits(bytes.size())) Break(Joint);
  Append(bytes);
}

void StreamWriter::Append(const std::string& bytes) {
  if (bytes.empty()) return;
  uint64_t before = Model.Screen().RowsScrolled;
  Line += bytes;
  Model.Play(bytes);
  if (Over) NoteKnowledge(bytes);
  NoteScrolls(before);
  LastWrapped = false;
  WrapIsTheBreak = false;
}

void StreamWriter::WriteLineEnd() {
  uint64_t before = Model.Screen().RowsScrolled;
  Model.Play("\r\n");
  NoteScrolls(before);
  Done.push_back(Line);
  DoneWidths.push_back(LineWidth);
  Line.clear();
  LastWrapped = false;
  WrapIsTheBreak = false;
  if (ScheduledLeft > 0) --ScheduledLeft;
  size_t next = Schedule.size() - ScheduledLeft;
  LineWidth = ScheduledLeft > 0 ? std::clamp<size_t>(Schedule[next], NarrowestWidth, StreamLineLimit) : BaseWidth;
}

void StreamWriter::NoteScrolls(uint64_t before) {
  for (uint64_t n = before; n < Model.Screen().RowsScrolled; ++n) {
    std::move(Known.begin() + ScreenColumns, Known.end(), Known.begin());
    // The new row is blank, but on a screen the stream did not clear a row break may as well
    // have gone on to an old row: only what the stream drew itself is known there.
    std::fill(Known.end() - ScreenColumns, Known.end(), ScreenKnown || (Over && CursorKnown));
  }
}

void StreamWriter::ResolvePending() {
  if (!PendingBreak) return;
  PendingBreak = false;
  if (Line.empty() || WrapIsTheBreak) {
    // A row with nothing to draw still needs a byte (and a line that ended in column 80 would
    // end with an empty row of its own): a blank where the screen is blank anyway.
    bool blank = Shows(ModelRow(), ModelColumn(), ' ', Attribute()) && ModelColumn() < LastColumn;
    Append(blank ? " " : "\x1b[C");
  }
  Pad();
  // A line end on row 25 scrolls, and the new row takes the background in force.
  if ((ModelRow() == LastRow || Relative()) && Model.State().Background != 0) Append(BlackBackground);
  WriteLineEnd();
}

size_t StreamWriter::Reserve() const {
  if (Relative()) return BlackBackground.size();
  return ModelRow() >= LastRow - 1 ? Save.size() + Up.size() : Up.size();
}

bool StreamWriter::Fits(size_t bytes) const { return Line.size() + bytes + Reserve() <= LineWidth; }

void StreamWriter::Break(JointStyle style) {
  if (Relative()) {
    // After a byte in column 80 the cursor stands in column 1 of the next row already: a move
    // up before the line end brings the line end back to it (never onto row 1, never a scroll),
    // and the next line goes on there.
    bool wrapped = LastWrapped || WrapIsTheBreak;
    if (Model.State().Background != 0) Append(BlackBackground);
    if (wrapped) {
      Append(Up);
      WriteLineEnd();
      return;
    }
    // "\e[A" at the start of the next line is right on any row: the line end went one row
    // down, or scrolled the row being drawn up to where the move takes the cursor.
    WriteLineEnd();
    Append(Up);
    return;
  }
  int row = ModelRow();
  if (ScheduleExact && OnScheduledLine()) {
    size_t joint = style == JointStyle::MoveUp && row >= 2 ? Up.size() : Save.size() + (row == LastRow ? Up.size() : 0);
    if (Line.size() + joint < LineWidth) FillTo(LineWidth - joint);
  }
  if (style == JointStyle::MoveUp && row >= 2) {
    Append(Up);
    WriteLineEnd();
    return;
  }
  if (style == JointStyle::MoveUpNext && row < LastRow) {
    WriteLineEnd();
    Append(Up);
    return;
  }
  Append(Save);
  if (row == LastRow) Append(Up);  // or the line end would scroll
  WriteLineEnd();
  Append(Restore);
}

std::string StreamWriter::MoveBytes(int row, int column) const {
  int fromRow = ModelRow(), fromColumn = ModelColumn();
  if (!CursorKnown) return AbsolutePosition(row, column);
  if (fromRow == row && fromColumn == column) return "";
  std::string best;
  if (row < fromRow) best += Count('A', fromRow - row);
  if (row > fromRow) best += Count('B', row - fromRow);
  if (column > fromColumn) best += Count('C', column - fromColumn);
  if (column < fromColumn) best += Count('D', fromColumn - column);

  // A short gap is cheaper drawn again as it stands, when the colours in force show it the same.
  if (row == fromRow && column > fromColumn && column - fromColumn <= 4) {
    std::string gap;
    uint8_t attribute = Attribute();
    for (int c = fromColumn; c < column; ++c) {
      size_t index = static_cast<size_t>((row - 1) * ScreenColumns + c - 1);
      VideoCell cell = Model.Cells()[index];
      if (!Known[index] || !LooksSame(cell, VideoCell{cell.Character, attribute})) {
        gap.clear();
        break;
      }
      gap += static_cast<char>(cell.Character);
    }
    if (!gap.empty() && gap.size() < best.size()) best = gap;
  }
  if (Relative()) return best;

  std::string absolute = AbsolutePosition(row, column);
  // Relative moves win a tie unless the recipe leans towards positions (PositionSlack bytes).
  bool sameRow = row == fromRow;
  if (absolute.size() < best.size() || (!sameRow && PositionSlack >= 0 &&
                                        absolute.size() <= best.size() + static_cast<size_t>(PositionSlack)))
    best = absolute;
  const ConsoleDeviceState& state = Model.State();
  if (SavedKnown && state.SavedRow + 1 == row && state.SavedColumn + 1 == column && Restore.size() < best.size())
    best = Restore;
  return best;
}
