/*
 * Turns a recipe's steps into the lines of an animation stream. ComposeInto reads a recipe and its
 * pictures, first composes the recipe it follows, and hands the same StreamWriter on, so that a
 * later recipe starts from the screen the earlier one left. Composer::Run then sends each step to
 * the writer, which is asked what the screen shows already, so that most drawing steps spend bytes
 * on differences alone. Steps must run in recipe order, as each depends on the cursor, colours and
 * cells left before it. Faults are collected as messages, and a stream with faults in its steps is
 * not finished.
 */
#include "tools/stream_art/stream_composer.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "tools/stream_art/stream_filler.h"

namespace {

// A cell with its final place on the screen, so a list of them can be put in another order without
// losing where each belongs.
struct PlacedCell {
  int Row;  // on the screen
  int Column;
  uint8_t Character;
  uint8_t Attribute;
};

// Stands in for an undrawn picture cell when the step wipes: a blank in light grey on black,
// marked as drawn.
const ArtCell BlankBlack{' ', 0x07, true};

// A small generator of its own, so that a shuffled order is the same on every machine.
class Shuffler {
 public:
  // Shifts and exclusive ors never leave a state of zero, so seed 0 is replaced; otherwise each
  // number would be 0 and nothing would be shuffled properly.
  explicit Shuffler(uint32_t seed) : State(seed == 0 ? 0x9E3779B9u : seed) {}
  uint32_t Next() {
    State ^= State << 13;
    State ^= State >> 17;
    State ^= State << 5;
    return State;
  }

 private:
  uint32_t State;
};

// A recipe drawn over the screen gets a writer that starts without a known screen; the others tell
// the writer how the screen came to be cleared.
std::unique_ptr<StreamWriter> WriterFor(const Recipe& recipe) {
  if (recipe.Over) return std::make_unique<StreamWriter>(StreamWriter::OverTheScreen{});
  return std::make_unique<StreamWriter>(recipe.OwnClear, recipe.ClearedBefore);
}

// Runs one recipe. The writer belongs to the caller and may already hold the state of earlier
// recipes, while the errors, the fill and the scroll flag start afresh here.
class Composer {
 public:
  Composer(const Recipe& recipe, const std::map<std::string, ArtPicture>& pictures, StreamWriter& writer,
           std::vector<std::string>* inputs)
      : TheRecipe(recipe), Pictures(pictures), Writer(writer), Inputs(inputs) {}

  ComposedStream Run() {
    for (const RecipeStep& step : TheRecipe.Steps) {
      CurrentLine = step.Line;
      // Settings change how later bytes are written but draw nothing themselves. They must not end
      // the open row of a scroll, so they can stand between a scroll and the next drawing step.
      bool setting = step.StepKind == RecipeStep::Kind::Width || step.StepKind == RecipeStep::Kind::Joint ||
                     step.StepKind == RecipeStep::Kind::Pad || step.StepKind == RecipeStep::Kind::Fill ||
                     step.StepKind == RecipeStep::Kind::Parameters || step.StepKind == RecipeStep::Kind::Positions;
      if (step.StepKind == RecipeStep::Kind::Scroll && !Writer.Placed()) {
        // Every other step reaches its cells with an absolute position when the cursor is not
        // known; a scroll goes on from where the cursor stands.
        Fail("a stream drawn over the screen places the cursor (a cursor step) before it scrolls");
        // The loop ends here because the following steps would build on a position nobody knows.
        // The recorded error makes Run return without lines.
        break;
      }
      if (!setting) {
        // A scrolled picture's last row ends with a row break, like every other: the stream's
        // last line end when nothing follows, else written here.
        if (AfterScroll) Writer.RowBreak();
        AfterScroll = step.StepKind == RecipeStep::Kind::Scroll;
        Writer.Settle();
      }
      switch (step.StepKind) {
        case RecipeStep::Kind::Width: Writer.SetWidth(step.Count); break;
        case RecipeStep::Kind::Joint: Writer.SetJoint(step.Joint); break;
        case RecipeStep::Kind::Pad:
          if (step.InGaps) Writer.AddGapPadding(step.Count);
          else Writer.AddPadding(step.Count);
          break;
        case RecipeStep::Kind::Fill:
          // Several fill steps add up their bytes, but of their longest-line limits the last
          // positive one holds.
          Fill.Bytes += step.Count;
          if (step.Longest > 0) Fill.Longest = step.Longest;
          break;
        case RecipeStep::Kind::Return: Writer.ReturnToColumnOne(); break;
        case RecipeStep::Kind::Colours: Colours(step); break;
        case RecipeStep::Kind::Scroll:
          // An unknown key is reported by Find and the step is skipped; the loop goes on, so one
          // run can report several faults.
          if (const ArtPicture* picture = Find(step.Picture)) Scroll(step, *picture);
          break;
        case RecipeStep::Kind::Draw:
          if (const ArtPicture* picture = Find(step.Picture)) Draw(step, *picture);
          break;
        case RecipeStep::Kind::Frames:
          if (const ArtPicture* picture = Find(step.Picture)) Frames(step, *picture);
          break;
        case RecipeStep::Kind::Type: Type(step); break;
        case RecipeStep::Kind::Text: Text(step); break;
        case RecipeStep::Kind::Pause: Writer.Pause(step.Count, step.FirstSaves); break;
        case RecipeStep::Kind::Wait: Writer.Saves(step.Count); break;
        case RecipeStep::Kind::Cursor:
          if (Writer.Relative()) Fail("a stream that does not clear the screen knows no place to move to");
          else Writer.MoveTo(step.Row, step.Column);
          break;
        case RecipeStep::Kind::Parameters: Writer.SetColourParameterLimit(step.Count); break;
        case RecipeStep::Kind::Restore: Writer.RestoreCursor(); break;
        case RecipeStep::Kind::Place:
          for (size_t n = 0; n < step.Count; ++n) Writer.PlaceAt(step.Row, step.Column);
          break;
        case RecipeStep::Kind::Positions: Writer.SetPositionSlack(step.Slack); break;
        case RecipeStep::Kind::Write: Writer.WriteAtCursor(step.Text); break;
        case RecipeStep::Kind::Join: Writer.EndLine(step.Joint); break;
        case RecipeStep::Kind::Lines: Lines(step); break;
      }
    }
    // Finishing is pointless after a fault: the writer's state no longer matches what the recipe
    // asked for.
    if (!Result.Errors.empty()) return std::move(Result);
    Result.Lines = Writer.Finish(TheRecipe.Closing);
    std::string fillError;
    // Filling works on the finished lines and the widths the writer kept for them, so it has to
    // come after Finish. A limit alone, with no bytes to add, also starts it.
    if ((Fill.Bytes > 0 || Fill.Longest > 0) && !FillLines(Result.Lines, Writer.LineWidths(), Fill, fillError))
      Result.Errors.push_back(TheRecipe.Path + ": " + fillError);
    // Padding that was asked for but not placed is an error, so a recipe cannot silently give a
    // shorter stream than it states.
    if (Writer.UnusedPadding() > 0) {
      CurrentLine = 0;
      Result.Errors.push_back(TheRecipe.Path + ": " + std::to_string(Writer.UnusedPadding()) +
                              " blanks of padding found no row end with room for them");
    }
    return std::move(Result);
  }

 private:
  // Copies lines FirstLine to LastLine of another stream. Its path is taken from the recipe's
  // folder, not the working directory, and is noted as an input before reading, so it is listed
  // even if the read fails.
  void Lines(const RecipeStep& step) {
    std::string path = (std::filesystem::path(TheRecipe.Path).parent_path() / step.Source).string();
    if (Inputs != nullptr) Inputs->push_back(path);
    StreamSource source = ReadStreamFile(path);
    if (!source.Errors.empty()) {
      for (const StreamProblem& problem : source.Errors) Fail(FormatStreamProblem(path, problem));
      return;
    }
    // Checked before anything is played or copied, since both the loop and the iterators below
    // index the source by these numbers.
    if (step.LastLine > source.Lines.size()) {
      Fail(step.Source + " has " + std::to_string(source.Lines.size()) + " lines");
      return;
    }
    // Where that stream stands before its line FIRST: its lines before it, played from a
    // cleared screen, the last of them without its line end.
    StreamScreen before;
    for (size_t n = 0; n + 1 < step.FirstLine; ++n) {
      before.Play(source.Lines[n]);
      if (n + 2 < step.FirstLine) before.Play("\r\n");
    }
    Writer.CopyLines(std::vector<std::string>(source.Lines.begin() + static_cast<long>(step.FirstLine - 1),
                                              source.Lines.begin() + static_cast<long>(step.LastLine)),
                     before);
  }

  // Only records the message under the current step's line; it does not stop anything, so a caller
  // that cannot go on has to return itself.
  void Fail(const std::string& message) {
    Result.Errors.push_back(TheRecipe.Path + ":" + std::to_string(CurrentLine) + ": " + message);
  }

  // The pointer leads into the caller's map, which stays unchanged during the run. Null means the
  // fault is already reported.
  const ArtPicture* Find(const std::string& key) {
    auto found = Pictures.find(key);
    if (found == Pictures.end()) {
      Fail("no picture has the key " + key);
      return nullptr;
    }
    return &found->second;
  }

  // A row number of 0 means the picture's own first or last row. On false the error is already
  // recorded and the caller just returns.
  bool RowRange(const RecipeStep& step, const ArtPicture& picture, int& first, int& last) {
    first = step.FirstRow > 0 ? step.FirstRow : 1;
    last = step.LastRow > 0 ? step.LastRow : picture.Rows;
    if (last > picture.Rows) {
      Fail("the picture " + step.Picture + " has " + std::to_string(picture.Rows) + " rows");
      return false;
    }
    return true;
  }

  void Colours(const RecipeStep& step) {
    // "\e[39m" sets the light grey the foreground has already: anywhere else it would change it.
    bool grey = (Writer.Attribute() & 0x07) == 0x07;
    for (int parameter : step.Colours) {
      if (parameter == 0) grey = true;
      if (parameter >= 30 && parameter <= 37) grey = parameter == 37;
      if (parameter == 39 && !grey) {
        Fail("39 stands only where the foreground is light grey already");
        return;
      }
    }
    Writer.WriteColours(step.Colours);
  }

  // Draws picture rows from the cursor's row downwards and lets row breaks scroll the screen at
  // the bottom. screenRow follows the row being drawn; it is kept apart from the writer's cursor,
  // which can stand elsewhere after skipped cells.
  void Scroll(const RecipeStep& step, const ArtPicture& picture) {
    int first = 0, last = 0;
    if (!RowRange(step, picture, first, last)) return;
    // Has to come before the first row, because the loop asks the writer whether it is on a
    // scheduled line.
    if (!step.LongWidths.empty()) Writer.ScheduleWidths(step.LongWidths, step.LongExact);
    int screenRow = Writer.Row();
    uint64_t scrolls = Writer.RowsScrolled();
    for (int row = first; row <= last; ++row) {
      if (row != first) {
        // Inside a scheduled long line no line end is written: the next cell is simply drawn one
        // row lower. On row 25 there is no lower row, so a real row break is needed to scroll.
        if (Writer.OnScheduledLine() && screenRow < ScreenTextRows) {
          ++screenRow;  // on to the next row inside the line
        } else {
          // After rows drawn inside a long line the cursor may stand on a row above.
          if (Writer.Row() < screenRow) Writer.MoveTo(screenRow, Writer.Column());
          if (step.ReturnEachRow) Writer.ReturnToColumnOne();
          Writer.RowBreak();
          Writer.Settle();
          screenRow = Writer.Row();
        }
      }
      // A row that scrolled in is blank by intent, even where a byte in column 80 on row 25
      // scrolled it in with a background of its colour.
      bool fresh = !Writer.Relative() && Writer.RowsScrolled() - scrolls >= static_cast<uint64_t>(26 - screenRow);
      ScrollRow(step, picture, row, screenRow, step.Wipe || fresh);
    }
  }

  // Draws one picture row, leaving out cells the screen shows already. screenRow is a reference
  // because a scroll in the middle of the row moves that row, and Scroll has to go on from the new
  // place.
  void ScrollRow(const RecipeStep& step, const ArtPicture& picture, int row, int& screenRow, bool wipe) {
    // A cut is made either here, in exactly the named row, or by the writer, which is told once at
    // that row and then picks the place itself.
    bool cut = step.CutRow == row && !step.CutWhereFull;
    if (step.CutRow == row && step.CutWhereFull) Writer.CutWhereFull(step.CutParameter);
    int drawn = 0;
    // On a screen the stream did not clear, a line end on row 25 may scroll the row being drawn
    // up by one; the model sees it, and the row goes on where it went.
    uint64_t scrolls = Writer.RowsScrolled();
    for (int column = 1; column <= ArtColumns; ++column) {
      // Each scroll since the last look moved the row up by one: a row begun on 25 goes on at 24.
      // This has to happen before Shows and DrawCell use the number.
      screenRow -= static_cast<int>(Writer.RowsScrolled() - scrolls);
      scrolls = Writer.RowsScrolled();
      const ArtCell* cell = &picture.At(row, column);
      if (!cell->Drawn) {
        if (!wipe) continue;
        // Wiping clears what an undrawn cell would otherwise let through from the old screen.
        cell = &BlankBlack;
      }
      if (Writer.Shows(screenRow, column, cell->Character, cell->Attribute)) continue;
      // At least one cell of this row must have been drawn, and the column be past 8, before a cut
      // is considered.
      if (cut && drawn > 0 && column > 8) {
        // The line is cut inside a change of the foreground alone ("\e[34m" leaves "\e[34").
        std::string change = Writer.ColourChangeFor(cell->Character, cell->Attribute);
        // A change of the foreground alone is five bytes, such as ESC, "[", "3", "4", "m". A
        // background has "4" as its third byte, and a change with more parameters is longer;
        // neither is cut.
        if (change.size() == 5 && change[2] == '3') {
          Writer.CutJoint(change.substr(0, change.size() - 1));
          // One cut per row. The cell itself has not been drawn yet and is handled by the DrawCell
          // below.
          cut = false;
          screenRow -= static_cast<int>(Writer.RowsScrolled() - scrolls);  // its line end scrolls on row 25
          scrolls = Writer.RowsScrolled();
        }
      }
      Writer.DrawCell(screenRow, column, cell->Character, cell->Attribute);
      ++drawn;
    }
    // Takes in a scroll caused by the row's last drawn cell, which the loop has not looked at
    // again. If the writer says that byte wrapped, the row number stays, as the cursor has already
    // gone on to the next row.
    if (!Writer.LastByteWrapped()) screenRow -= static_cast<int>(Writer.RowsScrolled() - scrolls);
    // The writer's cut may fall in any row from CutRow on, so its absence can be judged only at
    // the picture's last row.
    if (row == picture.Rows && Writer.CutPending())
      Fail("no line filled up where the foreground alone changes, from picture row " + std::to_string(step.CutRow) + " on");
    if (cut) Fail("picture row " + std::to_string(row) + " has no change of the foreground alone to cut a line in");
  }

  // The cells of the picture's rows that the screen does not show already, where they go.
  std::vector<PlacedCell> CellsToDraw(const ArtPicture& picture, int first, int last, int atRow, int atColumn,
                                      bool wipe) {
    // The list is made against the screen as it is before the step draws. It stays right during
    // drawing because no screen cell occurs in it twice, provided nothing scrolls.
    std::vector<PlacedCell> cells;
    for (int row = first; row <= last; ++row) {
      // Picture row first lands on atRow: with first 26 and atRow 3, picture row 28 goes to screen
      // row 5. What would lie below the screen or right of it is cut off without an error.
      int screenRow = atRow + row - first;
      if (screenRow > ScreenTextRows) break;
      for (int column = 1; column <= ArtColumns; ++column) {
        int screenColumn = atColumn + column - 1;
        if (screenColumn > ScreenColumns) break;
        const ArtCell* cell = &picture.At(row, column);
        if (!cell->Drawn) {
          if (!wipe) continue;
          cell = &BlankBlack;
        }
        if (Writer.Shows(screenRow, screenColumn, cell->Character, cell->Attribute)) continue;
        cells.push_back({screenRow, screenColumn, cell->Character, cell->Attribute});
      }
    }
    return cells;
  }

  // Expects the cells row by row and left to right, as CellsToDraw gives them. The sorts are
  // stable, so equal cells keep that order and the stream comes out the same each time.
  void Order(std::vector<PlacedCell>& cells, const RecipeStep& step) {
    switch (step.Order) {
      case DrawOrder::Rows: return;
      case DrawOrder::Reverse:
        std::stable_sort(cells.begin(), cells.end(), [](const PlacedCell& a, const PlacedCell& b) {
          return a.Row != b.Row ? a.Row < b.Row : a.Column > b.Column;
        });
        return;
      case DrawOrder::Columns:
        std::stable_sort(cells.begin(), cells.end(), [](const PlacedCell& a, const PlacedCell& b) {
          return a.Column != b.Column ? a.Column < b.Column : a.Row < b.Row;
        });
        return;
      case DrawOrder::Colours: {
        std::map<uint8_t, size_t> rank;
        // Ranks colours by first appearance. emplace leaves an existing key alone, so attributes
        // 07, 1E, 07, 0C give 07 rank 0, 1E rank 1 and 0C rank 2.
        for (const PlacedCell& cell : cells) rank.emplace(cell.Attribute, rank.size());
        std::stable_sort(cells.begin(), cells.end(), [&](const PlacedCell& a, const PlacedCell& b) {
          return rank[a.Attribute] < rank[b.Attribute];
        });
        return;
      }
      case DrawOrder::Shuffle:
      case DrawOrder::FromPoint: break;
    }
    // The last two orders move whole strokes, runs of neighbouring cells in one row, because
    // single scattered cells would each need a cursor position.
    std::vector<std::vector<PlacedCell>> strokes;
    for (const PlacedCell& cell : cells) {
      // A gap, a new row or a full stroke starts a new one; length 0 sets no limit. With length 3,
      // columns 10 to 16 become 10-12, 13-15 and 16. No stroke is left empty, so back() is valid.
      bool goesOn = !strokes.empty() && strokes.back().back().Row == cell.Row &&
                    strokes.back().back().Column + 1 == cell.Column &&
                    (step.StrokeLength == 0 || static_cast<int>(strokes.back().size()) < step.StrokeLength);
      if (!goesOn) strokes.emplace_back();
      strokes.back().push_back(cell);
    }
    if (step.Order == DrawOrder::Shuffle) {
      Shuffler shuffler(step.Seed);
      // Swaps each place from the end with a random one at or before it. The result depends on the
      // seed and on the number of strokes, so a changed picture can give a quite different order.
      for (size_t i = strokes.size(); i > 1; --i) std::swap(strokes[i - 1], strokes[shuffler.Next() % i]);
    } else {
      // Squared distance from the point to the stroke's middle, with a row counted as two columns.
      // From row 3, column 8 to columns 10-13 on row 5: dx is 11 - 8 = 3, dy is 4, the result 25.
      // Comparing squares needs no root.
      auto distance = [&](const std::vector<PlacedCell>& stroke) {
        long dy = 2L * (stroke.front().Row - step.PointRow);
        long dx = (stroke.front().Column + stroke.back().Column) / 2 - step.PointColumn;
        return dx * dx + dy * dy;
      };
      std::stable_sort(strokes.begin(), strokes.end(),
                       [&](const auto& a, const auto& b) { return distance(a) < distance(b); });
    }
    // The strokes hold copies, so the list can be emptied and refilled from them.
    cells.clear();
    for (const auto& stroke : strokes) cells.insert(cells.end(), stroke.begin(), stroke.end());
  }

  // Takes the list by value, since ordering rearranges it.
  void DrawCells(std::vector<PlacedCell> cells, const RecipeStep& step) {
    Order(cells, step);
    uint64_t scrolls = Writer.RowsScrolled();
    for (const PlacedCell& cell : cells) {
      Writer.DrawCell(cell.Row, cell.Column, cell.Character, cell.Attribute);
      // A scroll would shift the screen under the remaining cells, whose rows were worked out
      // beforehand, so drawing stops at once.
      if (Writer.RowsScrolled() != scrolls) {
        Fail("the cell in row 25, column 80 scrolls the screen: a scene drawn in place leaves it undrawn");
        return;
      }
    }
  }

  // Draws in place at fixed screen positions, which a writer without a known screen cannot offer.
  void Draw(const RecipeStep& step, const ArtPicture& picture) {
    int first = 0, last = 0;
    if (!RowRange(step, picture, first, last)) return;
    if (Writer.Relative()) {
      Fail("a stream that does not clear the screen draws by rows: use scroll");
      return;
    }
    DrawCells(CellsToDraw(picture, first, last, step.AtRow, step.AtColumn, step.Wipe), step);
  }

  // Treats the picture as frames stacked on top of each other: 75 rows with height 25 give frames
  // starting at rows 1, 26 and 51. Height must not be 0, as it divides here and steps the loop.
  void Frames(const RecipeStep& step, const ArtPicture& picture) {
    if (picture.Rows % step.Height != 0) {
      Fail("the picture " + step.Picture + " has " + std::to_string(picture.Rows) + " rows, not frames of " +
           std::to_string(step.Height));
      return;
    }
    if (Writer.Relative()) {
      Fail("a stream that does not clear the screen draws by rows: use scroll");
      return;
    }
    for (int first = 1; first <= picture.Rows; first += step.Height) {
      // Each list is made after the frame before it was drawn, so it holds the changes alone.
      // Undrawn cells are not wiped and keep the earlier frame.
      DrawCells(CellsToDraw(picture, first, first + step.Height - 1, step.AtRow, step.AtColumn, false), step);
      if (step.Hold > 0) Writer.Saves(step.Hold);
    }
  }

  // Types text one cell at a time with cursor saves as the delay. The lists for saves, line
  // lengths and rests are each walked by their own counter, so their patterns can run out of step
  // with one another.
  void Type(const RecipeStep& step) {
    if (Writer.Relative()) {
      Fail("a stream that does not clear the screen knows no place to type at");
      return;
    }
    // Starts a list again at its end: 3, 5 gives 3, 5, 3 and so on. The list must not be empty, as
    // its size is the divisor.
    auto take = [](const std::vector<size_t>& list, size_t index) { return list[index % list.size()]; };
    size_t lines = 0, inners = 0, rests = 0;
    size_t inLine = 0, sinceRest = 0;
    auto endLine = [&] {
      // The counts are unsigned and one is taken off, so each entry of Saves and RestSaves must be
      // at least 1.
      Writer.Saves(take(step.Saves, lines++) - 1);
      Writer.EndLine(JointStyle::SaveRestore);
      inLine = 0;
    };
    auto rest = [&] {
      // Closes a line still being typed, so that the rest gets a line to itself.
      if (inLine > 0) endLine();
      Writer.Saves(take(step.RestSaves, rests++) - 1);
      Writer.EndLine(JointStyle::SaveRestore);
      sinceRest = 0;
    };
    size_t typed = 0;
    // Counts the characters that will be drawn, leaving out rest marks; a mark of 0 means the text
    // has none. The loop needs the total to recognise the last character even when marks follow
    // it.
    for (char c : step.Text) typed += c != step.Mark || step.Mark == 0;
    int column = step.Column;
    size_t done = 0;
    for (char c : step.Text) {
      if (step.Mark != 0 && c == step.Mark) {
        rest();
        continue;
      }
      if (column > ScreenColumns) {
        Fail("the text runs past column 80");
        return;
      }
      Writer.DrawCell(step.Row, column++, static_cast<uint8_t>(c), step.Attribute);
      ++inLine;
      ++sinceRest;
      bool last = ++done == typed;
      // The line length is looked up before endLine moves the counter on. PerLine 2, 3 splits
      // seven characters into 2, 3 and 2; the last character ends its line even if that is not
      // full.
      if (inLine == take(step.PerLine, lines) || last) {
        endLine();
      } else {
        Writer.Saves(take(step.Inner, inners++));
      }
      // A rest at a mark also resets sinceRest and moves the counter, so the next regular rest is
      // counted from there. None is added after the last character.
      if (!step.RestEvery.empty() && sinceRest == take(step.RestEvery, rests) && !last) rest();
    }
  }

  // Writes the text at once, without delays, and passes over characters already on the screen. An
  // overrun is found only at the first column past the edge, but the error keeps the stream from
  // being finished.
  void Text(const RecipeStep& step) {
    if (Writer.Relative()) {
      Fail("a stream that does not clear the screen knows no place to write at");
      return;
    }
    for (size_t i = 0; i < step.Text.size(); ++i) {
      int column = step.Column + static_cast<int>(i);
      if (column > ScreenColumns) {
        Fail("the text runs past column 80");
        return;
      }
      auto character = static_cast<uint8_t>(step.Text[i]);
      if (!Writer.Shows(step.Row, column, character, step.Attribute))
        Writer.DrawCell(step.Row, column, character, step.Attribute);
    }
  }

  const Recipe& TheRecipe;
  const std::map<std::string, ArtPicture>& Pictures;
  StreamWriter& Writer;
  // Null when the caller wants no list of the files read.
  std::vector<std::string>* Inputs;
  ComposedStream Result;
  int CurrentLine = 0;
  // Set while the last row of a scrolled picture still lacks its row break; the next step that is
  // not a setting writes it.
  bool AfterScroll = false;
  LineFill Fill;
};

}  // namespace

// For a recipe and pictures already in memory. It does not follow recipe.After and reports no
// inputs.
ComposedStream ComposeStream(const Recipe& recipe, const std::map<std::string, ArtPicture>& pictures) {
  std::unique_ptr<StreamWriter> writer = WriterFor(recipe);
  return Composer(recipe, pictures, *writer, nullptr).Run();
}

namespace {

// A recipe composed into a writer, after the recipes it goes on from; the writer is made for the
// first of them.
ComposedStream ComposeInto(const std::string& recipePath, std::vector<std::string>* inputs,
                           std::unique_ptr<StreamWriter>& writer, int depth) {
  ComposedStream result;
  Recipe recipe = ReadRecipeFile(recipePath);
  result.Errors = recipe.Errors;
  std::filesystem::path folder = std::filesystem::path(recipePath).parent_path();
  std::map<std::string, ArtPicture> pictures;
  for (const RecipePicture& entry : recipe.Pictures) {
    std::string path = (folder / entry.Path).string();
    // Noted before the read, so that a picture that is missing or faulty still counts as an input.
    if (inputs != nullptr) inputs->push_back(path);
    ArtReadResult read = ReadArtFile(path);
    for (const ArtError& error : read.Errors) result.Errors.push_back(FormatArtError(error));
    // A faulty picture is left out, but the remaining ones are still read, so all their errors
    // come out together before the return below.
    if (read.Errors.empty()) pictures.emplace(entry.Key, std::move(read.Content));
  }
  if (!result.Errors.empty()) return result;
  if (!recipe.After.empty()) {
    std::string before = (folder / recipe.After).string();
    // The first recipe has depth 0, so a chain of ten is the longest that passes; a longer one is
    // refused like a circle.
    if (depth > 8) {
      result.Errors.push_back(recipePath + ": the recipes it goes on after go round in a circle");
      return result;
    }
    if (inputs != nullptr) inputs->push_back(before);
    // Of the earlier result only the errors are used. What counts is the state it leaves in the
    // writer, which FollowOn then readies for this recipe.
    ComposedStream earlier = ComposeInto(before, inputs, writer, depth + 1);
    if (!earlier.Errors.empty()) return earlier;
    writer->FollowOn();
  } else {
    // Reached by the recipe that follows no other, so its clearing settings decide the writer for
    // the whole chain.
    writer = WriterFor(recipe);
  }
  return Composer(recipe, pictures, *writer, inputs).Run();
}

}  // namespace

// The recipe's own path is not added to inputs; a caller that needs it there puts it in first.
ComposedStream ComposeRecipeFile(const std::string& recipePath, std::vector<std::string>* inputs) {
  std::unique_ptr<StreamWriter> writer;
  return ComposeInto(recipePath, inputs, writer, 0);
}
