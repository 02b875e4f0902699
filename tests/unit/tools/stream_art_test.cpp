// The stream generator: what its streams draw when they are played through the console
// device's interpreter, in the pieces the run-time writes, and the exact forms of its pauses
// and joints.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tests/support/scratch_directory.h"
#include "tools/stream/stream_playback.h"
#include "tools/stream/stream_source.h"
#include "tools/stream/stream_syntax.h"
#include "tools/stream_art/art_source.h"
#include "tools/stream_art/stream_composer.h"
#include "tools/stream_art/stream_recipe.h"
#include "tools/stream_art/stream_writer.h"

namespace {

// A busy picture: shades and half blocks in many colours, runs of blanks, undrawn gaps, a few
// rows that reach column 80 and one empty row.
ArtPicture BusyPicture(int rows, int seed = 7) {
  ArtPicture picture;
  picture.Name = "Busy";
  picture.Rows = rows;
  picture.Cells.assign(static_cast<size_t>(rows) * ArtColumns, ArtCell{});
  const uint8_t glyphs[] = {0xB0, 0xB1, 0xB2, 0xDB, 0xDC, 0xDF, 0xDD, 0xDE, ' ', 'o', '#', 0xC4};
  uint32_t state = static_cast<uint32_t>(seed);
  auto next = [&] {
    state = state * 1103515245u + 12345u;
    return (state >> 16) & 0x7FFF;
  };
  for (int row = 1; row <= rows; ++row) {
    if (row % 9 == 4) continue;  // an empty row
    int width = row % 5 == 0 ? 80 : 40 + static_cast<int>(next() % 39);
    uint8_t attribute = 0x07;
    for (int column = 1; column <= width; ++column) {
      if (next() % 4 == 0) attribute = static_cast<uint8_t>((next() % 16) | ((next() % 8) << 4));
      if (column > 10 && column < 18 && row % 3 == 0) continue;  // undrawn: keeps the blank screen
      ArtCell& cell = picture.At(row, column);
      cell.Drawn = true;
      cell.Character = glyphs[next() % sizeof glyphs];
      cell.Attribute = attribute;
    }
  }
  return picture;
}

// The screen the lines leave, played in the run-time's pieces (a StreamScreen points into
// itself, so it is never copied).
using Cells = std::vector<VideoCell>;
const Cells BlankScreen(ScreenCells, VideoCell{' ', 0x07});

void Play(const std::vector<std::string>& lines, StreamScreen& screen) {
  ForEachDeviceWrite(lines, [&](const std::string& piece) { screen.Play(piece); });
}

Cells CellsOf(const StreamScreen& screen) { return Cells(screen.Cells(), screen.Cells() + ScreenCells); }

Cells Played(const std::vector<std::string>& lines) {
  StreamScreen screen;
  Play(lines, screen);
  return CellsOf(screen);
}

ComposedStream Compose(const std::string& recipeText, const std::map<std::string, ArtPicture>& pictures) {
  Recipe recipe = ParseRecipe(recipeText, "test.recipe");
  EXPECT_TRUE(recipe.Errors.empty()) << (recipe.Errors.empty() ? "" : recipe.Errors[0]);
  ComposedStream stream = ComposeStream(recipe, pictures);
  EXPECT_TRUE(stream.Errors.empty()) << (stream.Errors.empty() ? "" : stream.Errors[0]);
  EXPECT_TRUE(CheckStreamFormat(stream.Lines).Errors.empty());
  return stream;
}

VideoCell ScreenCell(const Cells& screen, int row, int column) { return screen[(row - 1) * ScreenColumns + column - 1]; }

// Every cell of the screen rows shows the picture's row (undrawn cells: what `under` shows).
void ExpectRowsShow(const Cells& screen, const ArtPicture& picture, int firstScreenRow, int firstPictureRow,
                    int count, const Cells& under = BlankScreen) {
  for (int n = 0; n < count; ++n) {
    for (int column = 1; column <= ArtColumns; ++column) {
      const ArtCell& cell = picture.At(firstPictureRow + n, column);
      VideoCell expected = cell.Drawn ? VideoCell{cell.Character, cell.Attribute}
                                      : ScreenCell(under, firstScreenRow + n, column);
      VideoCell shown = ScreenCell(screen, firstScreenRow + n, column);
      ASSERT_TRUE(CellsLookSame(shown, expected))
          << "picture row " << firstPictureRow + n << " column " << column << ": shows " << int(shown.Character)
          << "/" << int(shown.Attribute) << ", drawn " << int(expected.Character) << "/" << int(expected.Attribute);
    }
  }
}

TEST(StreamArt, TallPictureScrollsInAndEndsShowingItsLastRows) {
  const int rows = 70;
  ArtPicture picture = BusyPicture(rows);
  struct Case {
    const char* Recipe;
    size_t Width;
  };
  for (const Case& test : std::vector<Case>{
           {"stream T\nclear yes\nend 255D\npicture p p.art\nscroll p\n", 75},
           {"stream T\nclear yes\nend 0m\nwidth 40\njoint save\npicture p p.art\nscroll p\n", 40},
           {"stream T\nclear yes\nend 255D\npicture p p.art\nscroll p long 255 8\n", 255},
           // the last row's row break comes before the next step, which here ends on row 24
           {"stream T\nclear yes\nend 255D\npicture p p.art\nscroll p\ncursor 24 1\n", 75},
       }) {
    SCOPED_TRACE(test.Recipe);
    ComposedStream stream = Compose(test.Recipe, {{"p", picture}});
    for (const std::string& line : stream.Lines) ASSERT_LE(line.size(), test.Width);
    StreamStatistics statistics = AnalyseStream(stream.Lines);
    EXPECT_EQ(statistics.RowsScrolled, static_cast<uint64_t>(rows - 24));
    EXPECT_TRUE(statistics.LastColumnBeforeLineEnd.empty());
    StreamScreen screen;
    Play(stream.Lines, screen);
    ExpectRowsShow(CellsOf(screen), picture, 1, rows - 23, 24);
    EXPECT_EQ(screen.Screen().Row, 24);
    EXPECT_EQ(screen.Screen().Column, 0);
    EXPECT_EQ(AnsiTextAttribute(screen.State()), 0x07);
  }
}

TEST(StreamArt, LongFirstLinesAreFilledAndTheCutLineEndsInsideASequence) {
  ArtPicture picture = BusyPicture(60, 3);
  ComposedStream stream =
      Compose("stream T\nclear yes\nend 255D\npicture p p.art\nscroll p long 255 6 cut 41\n", {{"p", picture}});
  for (size_t n = 0; n < 5; ++n) EXPECT_GE(stream.Lines[n].size(), 240u) << "line " << n + 1;
  // Each long line may have a width of its own.
  ComposedStream widths =
      Compose("stream T\nclear yes\nend 255D\npicture p p.art\nscroll p long 250,130,200\n", {{"p", picture}});
  EXPECT_LE(widths.Lines[0].size(), 250u);
  EXPECT_GT(widths.Lines[0].size(), 200u);
  EXPECT_LE(widths.Lines[1].size(), 130u);
  EXPECT_GT(widths.Lines[1].size(), 100u);
  EXPECT_LE(widths.Lines[2].size(), 200u);
  EXPECT_GT(widths.Lines[2].size(), 170u);
  EXPECT_LE(widths.Lines[3].size(), 75u);
  for (size_t n = 8; n < stream.Lines.size(); ++n) EXPECT_LE(stream.Lines[n].size(), 75u) << "line " << n + 1;
  StreamFormatCheck check = CheckStreamFormat(stream.Lines);
  ASSERT_EQ(check.Notes.size(), 1u);  // the one unfinished sequence
  size_t cut = check.Notes[0].Line;
  EXPECT_EQ(stream.Lines[cut].rfind("\x1b[A\x1b[", 0), 0u);
  ExpectRowsShow(Played(stream.Lines), picture, 1, 37, 24);

  // "full 34": the first line from the row on that "\e[34" brings to its width exactly ends
  // with it, whatever the drawing does next; the picture comes out the same.
  ArtPicture tall = BusyPicture(60, 5);
  ComposedStream named =
      Compose("stream T\nclear yes\nend 255D\npicture p p.art\nwidth 80\nscroll p cut 30 full 34\n", {{"p", tall}});
  ASSERT_TRUE(named.Errors.empty()) << named.Errors[0];
  StreamFormatCheck namedCheck = CheckStreamFormat(named.Lines);
  ASSERT_EQ(namedCheck.Notes.size(), 1u);
  size_t namedCut = namedCheck.Notes[0].Line - 1;
  EXPECT_EQ(named.Lines[namedCut].size(), 80u);
  EXPECT_EQ(named.Lines[namedCut].substr(76), "\x1b[34");
  EXPECT_EQ(named.Lines[namedCut + 1].rfind("\x1b[A\x1b[", 0), 0u);
  ExpectRowsShow(Played(named.Lines), tall, 1, 37, 24);
}

TEST(StreamArt, PauseIsWholeLinesOfTwentyFourSavesAndAMoveUp) {
  ArtPicture picture = BusyPicture(12);
  ComposedStream stream = Compose(
      "stream T\nclear yes\nend 255D\npicture p p.art\ndraw p\ncursor 13 20\npause 1000 first 3\ntext 14 5 14 1 \"after\"\n",
      {{"p", picture}});
  size_t whole = 0;
  const std::string wholeLine = [] {
    std::string line;
    for (int i = 0; i < 24; ++i) line += "\x1b[s";
    return line + "\x1b[A";
  }();
  for (const std::string& line : stream.Lines) {
    if (line == wholeLine) ++whole;
  }
  // 3 saves at the end of the line before, 41 whole lines, the other 13 at the next one's start.
  EXPECT_EQ(whole, 41u);
  StreamStatistics statistics = AnalyseStream(stream.Lines);
  ASSERT_EQ(statistics.Pauses.size(), 1u);
  EXPECT_EQ(statistics.Pauses[0].Saves, 1000u);
  EXPECT_EQ(statistics.Pauses[0].WholeLines, whole);
  const std::string& before = stream.Lines[statistics.Pauses[0].FirstLine - 1];
  EXPECT_EQ(before.substr(before.size() - 12), "\x1b[s\x1b[s\x1b[s\x1b[A");
  EXPECT_NE(before.substr(before.size() - 15, 3), "\x1b[s");
  const std::string& after = stream.Lines[statistics.Pauses[0].LastLine - 1];
  size_t leading = 0;
  while (after.compare(leading * 3, 3, "\x1b[s") == 0) ++leading;
  EXPECT_EQ(leading, 13u);

  // The whole lines keep the cursor in column 1 of the row the pause began on.
  std::vector<std::string> upToPause;
  for (const std::string& line : stream.Lines) {
    upToPause.push_back(line);
    if (line == wholeLine) break;
  }
  StreamScreen during;
  Play(upToPause, during);
  EXPECT_EQ(during.Screen().Row, 12);
  EXPECT_EQ(during.Screen().Column, 0);
  Cells screen = Played(stream.Lines);
  ExpectRowsShow(screen, picture, 1, 1, 12);
  EXPECT_EQ(ScreenCell(screen, 14, 5).Character, 'a');
}

TEST(StreamArt, RightToLeftDrawingEndsWithThePicture) {
  ArtPicture picture = BusyPicture(24, 11);
  ComposedStream stream =
      Compose("stream T\nclear yes\nend 255D\npicture p p.art\ndraw p at 2 1 order reverse\ncursor 24 1\n",
              {{"p", picture}});
  size_t movesLeft = 0;
  for (const StreamToken& token : TokeniseStream(stream.Lines)) movesLeft += token.Final == 'D';
  EXPECT_GT(movesLeft, 500u);
  StreamStatistics statistics = AnalyseStream(stream.Lines);
  EXPECT_EQ(statistics.RowsScrolled, 0u);
  // Row 24 of the picture is on row 25, which a byte in column 80 would scroll.
  ExpectRowsShow(Played(stream.Lines), picture, 2, 1, 23);
}

TEST(StreamArt, FramesRedrawOnlyWhatChangesAndNeverScroll) {
  // Three frames of one screen: a block that moves right along rows 20 to 25.
  ArtPicture frames;
  frames.Rows = 75;
  frames.Cells.assign(75 * ArtColumns, ArtCell{});
  for (int frame = 0; frame < 3; ++frame)
    for (int row = 1; row <= 25; ++row)
      for (int column = 1; column <= 79; ++column) {
        ArtCell& cell = frames.At(frame * 25 + row, column);
        cell.Drawn = true;
        bool block = row >= 20 && column >= 10 + frame * 20 && column < 30 + frame * 20;
        cell.Character = block ? 0xB2 : ' ';
        cell.Attribute = block ? 0x3B : 0x01;
      }
  for (std::string joint : {"up", "save"}) {
    SCOPED_TRACE(joint);
    ComposedStream stream = Compose("stream T\nclear yes\nend 255D\njoint " + joint +
                                        "\npicture f f.art\nframes f 25 hold 30\ncursor 24 1\n",
                                    {{"f", frames}});
    StreamStatistics statistics = AnalyseStream(stream.Lines);
    EXPECT_EQ(statistics.RowsScrolled, 0u);
    EXPECT_TRUE(statistics.Pauses.empty());
    ExpectRowsShow(Played(stream.Lines), frames, 1, 51, 25);
    // The blank cells are blank already; then each frame draws only the 40 cells of each of
    // the 6 rows that change.
    size_t drawn = 0;
    for (const StreamToken& token : TokeniseStream(stream.Lines)) drawn += token.TokenKind == StreamToken::Kind::Text;
    EXPECT_GE(drawn, 6u * 20u + 2u * 6u * 40u);
    EXPECT_LT(drawn, 6u * 20u + 2u * 6u * 40u + 60u);
  }
}

TEST(StreamArt, OverdrawKeepsWhatTheScreenHeldWhereverTheCursorStood) {
  ArtPicture picture = BusyPicture(40, 5);
  ComposedStream stream = Compose("stream T\nclear no\nend 255D\npicture p p.art\nscroll p\n", {{"p", picture}});
  for (const StreamToken& token : TokeniseStream(stream.Lines)) ASSERT_NE(token.Final, 'H');
  // Rows that run to column 80 and rows that begin after a gap: wherever a line fills up, it
  // never ends right after a byte in column 80.
  ArtPicture edge;
  edge.Rows = 12;
  edge.Cells.assign(static_cast<size_t>(edge.Rows) * ArtColumns, ArtCell{});
  for (int row = 1; row <= edge.Rows; ++row) {
    for (int column = row % 2 ? 70 : 5; column <= 80; ++column) edge.At(row, column) = ArtCell{'x', 0x07, true};
  }
  for (int width = 32; width <= 80; ++width) {
    SCOPED_TRACE(width);
    ComposedStream edged = Compose("stream T\nclear no\nend 255D\nwidth " + std::to_string(width) +
                                       "\npicture p p.art\nscroll p\n",
                                   {{"p", edge}});
    StreamStatistics statistics = AnalyseStream(edged.Lines);
    EXPECT_TRUE(statistics.LastColumnBeforeLineEnd.empty());
    EXPECT_EQ(statistics.LastColumnCells, 12u);
  }
  for (int startRow : {1, 9, 25}) {
    SCOPED_TRACE(startRow);
    StreamScreen screen;
    Cells before(ScreenCells);
    for (int i = 0; i < ScreenCells; ++i) before[i] = screen.Cells()[i] = VideoCell{static_cast<uint8_t>('A' + i % 26), 0x2E};
    screen.Screen().Row = startRow - 1;
    Play(stream.Lines, screen);
    // The cursor ends on the row after the picture's last row, whose rows stand above it;
    // undrawn cells show the old letters, moved up by the scrolls.
    int lastRow = screen.Screen().Row;
    int shownRows = std::min(lastRow, 40);
    int scrolled = static_cast<int>(screen.Screen().RowsScrolled);
    Cells under = BlankScreen;
    for (int i = 0; i + scrolled * ScreenColumns < ScreenCells; ++i) under[i] = before[i + scrolled * ScreenColumns];
    ExpectRowsShow(CellsOf(screen), picture, lastRow - shownRows + 1, 40 - shownRows + 1, shownRows, under);
  }
}

TEST(StreamArt, TypingIsACharacterALineBetweenSavesAndRestores) {
  ComposedStream stream =
      Compose("stream T\nclear yes\nend 255D\ntype 10 30 15 1 \"Bells\" saves 12 rest 2\ncursor 24 1\n", {});
  // One character a line, with 12 saves; a line of a restore and 24 saves after every second.
  ASSERT_EQ(stream.Lines.size(), 8u);
  std::string twelve, twentyFour;
  for (int i = 0; i < 12; ++i) twelve += "\x1b[s";
  for (int i = 0; i < 24; ++i) twentyFour += "\x1b[s";
  EXPECT_EQ(stream.Lines[1], "\x1b[u" "e" + twelve);
  EXPECT_EQ(stream.Lines[2], "\x1b[u" + twentyFour);
  EXPECT_EQ(stream.Lines[3], "\x1b[u" "l" + twelve);
  EXPECT_EQ(stream.Lines[5], "\x1b[u" + twentyFour);
  EXPECT_EQ(stream.Lines[6], "\x1b[u" "s" + twelve);
  Cells screen = Played(stream.Lines);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(ScreenCell(screen, 10, 30 + i).Character, "Bells"[i]);
  EXPECT_EQ(ScreenCell(screen, 10, 31).Attribute, 0x1F);
}

TEST(StreamArt, TypingTakesItsListsInTurnAndRestsAtItsMarks) {
  ComposedStream stream = Compose(
      "stream T\nclear yes\nend 255D\njoin save\n"
      "type 4 10 15 1 \"abcd|e\" per 1,2 saves 3,5 inner 2 mark \"|\" restsaves 4\ncursor 24 1\n",
      {});
  auto saves = [](int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += "\x1b[s";
    return text;
  };
  // a with 3 saves; bc with 2 between and 5 after; d with 3; the mark: a rest of 4; e with 5.
  ASSERT_GE(stream.Lines.size(), 6u);
  EXPECT_EQ(stream.Lines[1].substr(0, 3), "\x1b[u");
  EXPECT_EQ(stream.Lines[1].substr(stream.Lines[1].size() - 10), "a" + saves(3));
  EXPECT_EQ(stream.Lines[2], "\x1b[u" "b" + saves(2) + "c" + saves(5));
  EXPECT_EQ(stream.Lines[3], "\x1b[u" "d" + saves(3));
  EXPECT_EQ(stream.Lines[4], "\x1b[u" + saves(4));
  EXPECT_EQ(stream.Lines[5], "\x1b[u" "e" + saves(5));
  Cells screen = Played(stream.Lines);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(ScreenCell(screen, 4, 10 + i).Character, "abcde"[i]);
}

// A stream drawn over the screen: nothing of the screen is known, the cursor is placed by an
// absolute position, the colours set from a reset, and every cell it does not draw keeps what
// the caller left there, wherever the cursor and the saved position stood.
TEST(StreamArt, DrawnOverTheScreenItPlacesTheCursorAndKeepsTheRest) {
  ArtPicture picture = BusyPicture(6, 3);
  ComposedStream stream = Compose("stream T\nclear over\nend none\nparameters 3\nwidth 60\njoint next\n"
                                  "picture p p.art\ncursor 10 1\ndraw p at 10 1\njoin save\n",
                                  {{"p", picture}});
  EXPECT_EQ(stream.Lines.front().rfind("\x1b[10H", 0), 0u);
  bool firstColour = true;
  for (const StreamToken& token : TokeniseStream(stream.Lines)) {
    if (token.TokenKind != StreamToken::Kind::Sequence || token.Final != 'm') continue;
    EXPECT_LE(token.Parameters.size(), 3u);
    if (firstColour) {
      EXPECT_EQ(token.Parameters.front(), 0) << "the colours in force are not known";
    }
    firstColour = false;
  }
  StreamStatistics statistics = AnalyseStream(stream.Lines);
  EXPECT_FALSE(statistics.OwnClear);
  EXPECT_GT(statistics.MoveUpJoints, 0u) << "lines that fill up go on with \\e[A at the next";
  for (auto [row, column] : std::vector<std::pair<int, int>>{{1, 1}, {25, 80}, {12, 40}}) {
    StreamScreen screen;
    Cells before(ScreenCells);
    for (int i = 0; i < ScreenCells; ++i) before[i] = screen.Cells()[i] = VideoCell{static_cast<uint8_t>('A' + i % 26), 0x2E};
    screen.Screen().Row = row - 1;
    screen.Screen().Column = column - 1;
    screen.State().SavedRow = static_cast<uint8_t>(row - 1);
    Play(stream.Lines, screen);
    Cells shown = CellsOf(screen);
    for (int r = 1; r <= 25; ++r) {
      if (r >= 10 && r <= 15) continue;
      for (int c = 1; c <= 80; ++c)
        ASSERT_EQ(ScreenCell(shown, r, c).Character, before[(r - 1) * 80 + c - 1].Character) << r << "," << c;
    }
    ExpectRowsShow(shown, picture, 10, 1, 6, before);
  }
}

// A stream that goes on after another begins where that one stopped, and lines of a third
// stream come in after a line that puts the cursor, the colours and the saved position where
// that stream has them.
TEST(StreamArt, AStreamGoesOnAfterAnotherAndTakesLinesOfAThird) {
  ScratchDirectory scratch("after", false);
  const std::filesystem::path& folder = scratch.Folder();
  auto write = [&](const std::string& name, const std::string& text) { std::ofstream(folder / name) << text; };
  ArtPicture tall = BusyPicture(30, 9);
  ComposedStream source = Compose("stream S\nclear yes\nend 0m\npicture p p.art\nscroll p\n", {{"p", tall}});
  write("s.ans", JoinStreamLines(source.Lines));
  write("a.recipe", "stream A\nclear over\nend none\ntype 3 5 14 1 \"over\" saves 2\n");
  write("b.recipe", "stream B\nclear over\nafter a.recipe\nend none\ntype 3 9 14 1 \" it goes\" saves 2\n"
                    "join save\nlines s.ans 8 " + std::to_string(source.Lines.size()) + "\n");
  std::vector<std::string> inputs;
  ComposedStream a = ComposeRecipeFile((folder / "a.recipe").string());
  ComposedStream b = ComposeRecipeFile((folder / "b.recipe").string(), &inputs);
  ASSERT_TRUE(a.Errors.empty() && b.Errors.empty()) << (b.Errors.empty() ? "" : b.Errors.front());
  EXPECT_EQ(b.Lines.front().rfind("\x1b[u", 0), 0u) << "the restore that A's last line was saved for";
  size_t copied = source.Lines.size() - 7;
  ASSERT_GT(b.Lines.size(), copied);
  EXPECT_TRUE(std::equal(source.Lines.begin() + 7, source.Lines.end(), b.Lines.end() - static_cast<long>(copied)));
  EXPECT_NE(std::find(inputs.begin(), inputs.end(), (folder / "s.ans").string()), inputs.end());
  StreamScreen screen;
  std::vector<std::string> both = a.Lines;
  both.insert(both.end(), b.Lines.begin(), b.Lines.end());
  Play(both, screen);
  // The source's picture scrolled on to its last rows, as the source itself leaves them.
  Cells alone = Played(source.Lines);
  Cells after = CellsOf(screen);
  for (int row = 1; row <= 24; ++row)
    for (int column = 1; column <= 80; ++column)
      ASSERT_TRUE(CellsLookSame(ScreenCell(after, row, column), ScreenCell(alone, row, column))) << row << "," << column;
}

TEST(StreamArt, RecipeAndPictureFaultsAreReportedWithTheirPlace) {
  struct Case {
    std::string Text;
    std::string Message;
  };
  for (const Case& test : std::vector<Case>{
           {"stream T\nclear maybe\nend 0m\npause 5\n", "test.recipe:2: clear is yes, no, over or done"},
           {"stream T\nclear yes\nend 0m\nscroll p rows 5 2\n", "test.recipe:4: the last row comes before the first"},
           {"stream T\nclear yes\nend 0m\ntype 3 4 15 0 \"open\n", "test.recipe:4: a text in quotes is not closed"},
           {"stream T\nclear yes\nend 0m\ndraw p spin\n", "test.recipe:4: \"spin\" is no option of this step"},
           {"stream T\nclear yes\npause 5\n", "test.recipe: the recipe does not say how the stream ends"},
       }) {
    Recipe recipe = ParseRecipe(test.Text, "test.recipe");
    ASSERT_FALSE(recipe.Errors.empty()) << test.Text;
    EXPECT_EQ(recipe.Errors[0].substr(0, test.Message.size()), test.Message);
  }

  ArtReadResult good = ReadArtSource("name A\nrows 2\nlegend\n a 14 1\nglyphs\n►  ◄\n\ncolours\na  a\n\nend\n", "a.art");
  ASSERT_TRUE(good.Errors.empty());
  EXPECT_EQ(good.Content.At(1, 1).Character, 0x10);
  EXPECT_FALSE(good.Content.At(1, 2).Drawn);
  EXPECT_TRUE(good.Content.At(1, 4).Drawn);
  for (const Case& test : std::vector<Case>{
           {"name A\nrows 2\nlegend\n a 14 1\nglyphs\nx\ncolours\na\n\nend\n", "a.art: line 5: the glyph layer has 1 rows"},
           {"name A\nrows 1\nlegend\n a 14 1\nglyphs\nx y\ncolours\na\nend\n", "a.art:1:3: the glyph 'y' (U+0079) is in an undrawn cell"},
           {"name A\nrows 1\nlegend\n a 14 1\nglyphs\nx\ncolours\nb\nend\n", "a.art:1:1: unknown legend key 'b'"},
           {"name A\nrows 1\nlegend\n a 14 1\nglyphs\n☺\ncolours\na\nend\n", "a.art:1:1: the character"},
       }) {
    ArtReadResult read = ReadArtSource(test.Text, "a.art");
    ASSERT_FALSE(read.Errors.empty()) << test.Text;
    std::string message = FormatArtError(read.Errors[0]);
    EXPECT_EQ(message.substr(0, test.Message.size()), test.Message);
  }
}

}  // namespace
