// The stream writer: turns "draw this cell here", "break the row", "pause" into the lines of an
// animation stream. It plays every byte it writes through the console device's own interpreter,
// so it always knows the cursor, the colours and the screen exactly as the player will leave
// them, and it picks the shortest moves and colour changes from there. Lines are kept within a
// width; a line that fills up in the middle of the drawing is joined to the next one so that
// the drawing goes on exactly where it stopped, and no line end ever scrolls the screen unless
// a row break asks for it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/stream/stream_playback.h"

// How a line that fills up in the middle of the drawing is joined to the next one.
enum class JointStyle {
  MoveUp,       // "\e[A" at its end (the line end then comes back to column 1 of the same row)
  SaveRestore,  // "\e[s" at its end, "\e[u" at the start of the next
  MoveUpNext,   // the line ends as it is and the next begins "\e[A" (a save on row 25, where the
                // line end would scroll)
};

// Whether two cells look the same on the screen: blanks in the same background, full blocks in
// the same colour, a half block and its mirror image in swapped colours.
bool CellsLookSame(VideoCell a, VideoCell b);

class StreamWriter {
 public:
  // With ownClear the first line begins "\e[40m\e[2J" and the whole screen is known to be
  // blank. Without, the stream draws over a screen it knows nothing of, from a cursor it does
  // not know: it uses relative moves only, and joins lines with "\e[A" at the start of the
  // next line, which is right on any row. With clearedBefore the program has cleared the screen
  // and reset the colours before the stream (its "\e[2J\e[0m"): the stream writes no clear of
  // its own but knows the blank screen and the cursor at the top left.
  explicit StreamWriter(bool ownClear, bool clearedBefore = false);
  // A stream that draws over the screen as it finds it, at places of its own: nothing of the
  // screen is known, the cursor only once an absolute position has placed it, the colours once
  // a reset has set them, and the saved position once the stream has saved a known one.
  struct OverTheScreen {};
  explicit StreamWriter(OverTheScreen);

  static constexpr size_t NarrowestWidth = 32;
  void SetWidth(size_t width);  // NarrowestWidth..255
  size_t Width() const { return LineWidth; }
  // Widths for the lines from the current one on, one each; then the width set before. With
  // exact, a line that fills up short of its width is brought to it exactly by writing moves
  // without a count with the count 1 ("\e[C" as "\e[1C"), as far as it has such moves.
  void ScheduleWidths(const std::vector<size_t>& widths, bool exact = false);
  bool OnScheduledLine() const { return ScheduledLeft > 0; }
  void SetJoint(JointStyle style) { Joint = style; }
  bool Relative() const { return !ScreenKnown && !Over; }
  // Whether the writer knows where the cursor stands (always, unless it draws over the screen).
  bool Placed() const { return !Over || CursorKnown; }
  // Colour sequences hold at most this many parameters (1..4, 4 unless set); a change that
  // needs more is written as two sequences.
  void SetColourParameterLimit(size_t limit);
  // A move to another row is made with a cursor position when that is at most slack bytes longer
  // than the relative moves (slack -1, the default: only when it is shorter).
  void SetPositionSlack(int slack) { PositionSlack = slack; }

  // Where the next drawing starts, 1-based; a row break that is still to be written counts.
  int Row() const;
  int Column() const;
  // Whether the cell already shows this character in these colours (blanks in the same
  // background, full blocks in the same colour and a half block and its mirror image count as
  // the same). A cell the stream has not drawn on a screen it did not clear shows nothing.
  bool Shows(int row, int column, uint8_t character, uint8_t attribute) const;
  uint8_t Attribute() const;  // the colours the next byte would be drawn in

  // Draws one cell: the shortest move there, the shortest colour change, the byte.
  void DrawCell(int row, int column, uint8_t character, uint8_t attribute);
  // The colour sequence DrawCell would write for this cell from the colours in force ("" when
  // none is needed).
  std::string ColourChangeFor(uint8_t character, uint8_t attribute) const;
  void MoveTo(int row, int column);
  // An absolute position, whatever move would be shorter, so that what follows is written the
  // same wherever the cursor stood.
  void PlaceAt(int row, int column);
  // The drawing goes on at column 1 of the next row, by the line end (scrolling on row 25). It
  // is written when the next thing is drawn, so that the stream's closing can stand in the
  // line of the last row. After a byte in column 80 the cursor is there already.
  void RowBreak();
  bool RowBreakPending() const { return PendingBreak; }
  // Writes a pending row break now, so that the screen it leads to can be looked at.
  void Settle() { ResolvePending(); }

  // A short run of cursor saves, a pause that draws nothing; lines that fill up are joined by
  // save and restore, so that no line of it is mistaken for a line of a long pause.
  void Saves(size_t count);
  // Ends the line here with a joint of the given style.
  void EndLine(JointStyle style);
  // "\e[u": the cursor goes back to the saved position (known only when the stream saved it).
  void RestoreCursor();
  // Bytes drawn at the cursor, wherever it stands, in the colours in force: nothing of where
  // they land is taken as known.
  void WriteAtCursor(const std::string& text);
  // Lines of another stream, unchanged, after a line that brings the cursor, the colours and
  // (when the lines restore it before they save one) the saved position to where that stream
  // has them before the first of them: after, the state after the line before them (without its
  // line end). The lines draw as they were drawn for their own stream.
  void CopyLines(const std::vector<std::string>& lines, const StreamScreen& after);
  // A long pause: as many saves as fit at the end of the line (or first of them, after a
  // restore at the start of the next line when they do not fit), then
  // whole lines of exactly 24 saves and "\e[A" (75 bytes), the rest at the start of the next
  // line. The cursor is left in column 1 of the row it was on.
  static constexpr size_t AsManyAsFit = static_cast<size_t>(-1);
  void Pause(size_t saves, size_t first = AsManyAsFit);
  // Blanks added from here on where the cells show blank in the colours in force already: at the
  // ends of rows where a line end follows (never in column 80), or in the gaps that a move right
  // would step over. They change nothing on the screen and only lengthen the stream, as many in
  // each place as the line has room for.
  void AddPadding(size_t bytes) { PaddingLeft += bytes; }
  void AddGapPadding(size_t bytes) { GapPaddingLeft += bytes; }
  size_t UnusedPadding() const { return PaddingLeft + GapPaddingLeft; }
  // "\e[0m\e[255D": the colours back to light grey on black and the cursor to column 1.
  void ReturnToColumnOne();
  // A colour sequence as it stands, parameters 0, 1, 30..37, 39, 40..47.
  void WriteColours(const std::vector<int>& parameters);
  // Arms a cut: in the line that fills up next while the cell to come needs a change of the
  // foreground alone, that change is cut short to end the line (see CutJoint).
  // parameter: the foreground's parameter the change must set (34 for "\e[34m"), or 0 for any.
  void CutWhereFull(int parameter = 0) {
    CutArmed = true;
    CutParameter = parameter;
  }
  bool CutPending() const { return CutArmed; }

  // Ends the line with the unfinished fragment, which the line end drops, and begins the next
  // with "\e[A", so that a move right takes the drawing on in the same row.
  void CutJoint(const std::string& fragment);

  size_t LinesDone() const { return Done.size(); }
  // The width each line was written to, the last one's among them once it is finished.
  const std::vector<size_t>& LineWidths() const { return DoneWidths; }
  bool LastByteWrapped() const { return LastWrapped; }
  uint64_t RowsScrolled() const { return Model.Screen().RowsScrolled; }
  size_t LineLength() const { return Line.size(); }
  // Writes the closing at the end of the last line and gives back the stream's lines. An empty
  // closing writes nothing more: a last line that holds nothing but the restore of a joint is
  // left for the stream that goes on from here (FollowOn), so that its first line begins with it.
  std::vector<std::string> Finish(const std::string& closing);
  // Begins a stream that goes on from where the lines given back by Finish ended: the screen,
  // the cursor, the colours and the saved position are as that stream left them.
  void FollowOn();

 private:
  void Append(const std::string& bytes);
  // Bytes that stand together in one line: after the line's joint when it has no room for them.
  void AppendWhole(const std::string& bytes);
  void WriteLineEnd();
  void ResolvePending();
  bool Fits(size_t bytes) const;
  size_t Reserve() const;
  void Break(JointStyle style);
  std::string MoveBytes(int row, int column) const;
  int ModelRow() const { return Model.Screen().Row + 1; }
  int ModelColumn() const { return Model.Screen().Column + 1; }
  void NoteScrolls(uint64_t before);
  void NoteKnowledge(const std::string& bytes);
  void Pad();
  void FillTo(size_t length);
  // The move to a cell further right in the same row with some of the gap drawn as the blanks
  // it shows already, as far as the padding and the line allow.
  std::string PaddedMove(int row, int column, const std::string& move, size_t after) const;

  StreamScreen Model;
  std::array<bool, ScreenCells> Known{};
  bool ScreenKnown;
  bool Over = false;
  bool CursorKnown = true;
  bool ColoursKnown = true;
  bool SavedKnown = true;
  size_t ParameterLimit = 4;
  int PositionSlack = -1;
  size_t LineWidth = 75;
  size_t BaseWidth = 75;
  std::vector<size_t> Schedule;
  size_t ScheduledLeft = 0;  // scheduled lines still to come, the current one among them
  bool ScheduleExact = false;
  JointStyle Joint = JointStyle::MoveUp;
  std::vector<std::string> Done;
  std::vector<size_t> DoneWidths;
  std::string Line;
  bool PendingBreak = false;
  bool LastWrapped = false;     // the last byte drawn was in column 80
  bool WrapIsTheBreak = false;  // and a row break was asked for just after it
  size_t PaddingLeft = 0;
  size_t GapPaddingLeft = 0;
  bool CutArmed = false;
  int CutParameter = 0;
};
