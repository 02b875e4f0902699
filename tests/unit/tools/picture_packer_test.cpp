/*
 * Checks that a picture survives packing and that the packer spends no more bytes than it must.
 * Source text goes through ReadGood or ReadPictureFile to a Picture, through PackPicture to bytes,
 * and through UnpackScreen back to cells, which ExpectRoundTrip compares with the Picture. The
 * issue's pictures are also held against the constants built into the program. Further tests fix
 * the exact bytes for small rows and list what CheckPackedShape accepts and refuses.
 */
#include "tools/picture/picture_packer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "common/packed_screen.h"
#include "content/shell_pictures.h"
#include "tests/unit/tools/picture_fixture.h"

namespace {

// Goes from this source's folder up three levels to the root of the tree, so the test needs the
// source tree in place when it runs.
const std::filesystem::path PictureFolder =
    std::filesystem::path(__FILE__).parent_path() / "../../../content/pictures";

// Errors are added as failures without ending the test, so all of them are listed, and the content
// is returned even then.
Picture ReadGood(const std::string& text) {
  PictureReadResult read = ReadPictureSource(text, "fixture.pic");
  for (const PictureError& error : read.Errors) ADD_FAILURE() << FormatPictureError(error);
  return read.Content;
}

// Unpacks over a screen of marked cells and checks that every drawn cell is the source's and
// every undrawn one kept its mark.
void ExpectRoundTrip(const Picture& picture, const std::vector<uint8_t>& bytes) {
  constexpr VideoCell mark{'?', 0x5A};
  std::vector<VideoCell> screen(ScreenCells, mark);
  // The length is passed in 16 bits, so a packed picture must stay below 65536 bytes to be
  // unpacked whole.
  UnpackScreen(bytes.data(), screen.data(), static_cast<uint16_t>(bytes.size()));
  for (int row = 0; row < ScreenTextRows; ++row)
    for (int column = 0; column < ScreenColumns; ++column) {
      int i = row * ScreenColumns + column;
      // The drawn cells of a row are one stretch from its left edge, so a single count per row
      // tells drawn from undrawn: with 3, columns 0 to 2 come from the picture and column 3 on
      // must keep the mark.
      VideoCell expected = column < picture.DrawnColumns[row] ? picture.Cells[i] : mark;
      // ASSERT rather than EXPECT: the first wrong cell ends the comparison, where a shifted
      // stream would otherwise report up to 2000. It leaves only this function, and the calling
      // test goes on.
      ASSERT_TRUE(screen[i].Character == expected.Character && screen[i].Attribute == expected.Attribute)
          << picture.Name << " row " << row + 1 << " column " << column + 1 << ": got " << int(screen[i].Character)
          << "/" << int(screen[i].Attribute) << ", want " << int(expected.Character) << "/"
          << int(expected.Attribute);
    }
}

TEST(PicturePacker, SmallFixturesComeBackCellForCell) {
  const std::vector<std::string> fixtures = {
      // colours changing cell by cell, blank runs, character runs, an undrawn tail
      PictureFixture({"a 15 1", "b 0 1", "c 14 4", "d 7 0"},
                     {"Hello     world ░░░░░░▒▒▓▓██", "", "  ╔════════╗", "abcabc"},
                     {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb",
                      "ccccddddcccc", "abcdabcd"}),
      // every row drawn to column 80, the last cell of the screen too
      PictureFixture({"x 9 1", "y 1 0"}, std::vector<std::string>(25, std::string(80, 'X')),
                     std::vector<std::string>(25, std::string(40, 'x') + std::string(40, 'y'))),
      // nothing drawn at all
      PictureFixture({"a 7 0"}, {}, {}),
      // a blank picture drawn in one background only, the first row empty
      PictureFixture({"a 0 3"}, {}, {"", "aaaaaaaaaaaaaaaaaaaaa", "a"}),
  };
  for (const std::string& fixture : fixtures) {
    Picture picture = ReadGood(fixture);
    std::vector<uint8_t> bytes = PackPicture(picture);
    // CheckPackedShape returns the complaint, so an empty optional means a good shape.
    EXPECT_EQ(CheckPackedShape(bytes), std::nullopt);
    ExpectRoundTrip(picture, bytes);
  }
}

// The issue's own pictures: read from their sources here, and as the build packed them into
// the program's constants.
TEST(PicturePacker, IssuePicturesComeBackCellForCellAndMatchTheProgramsConstants) {
  const std::map<std::string, const PackedScreen*> constants = {
      {"TitleScreen1", &TitleScreen1}, {"TitleScreen2", &TitleScreen2}, {"MenuScreen", &MenuScreen}};
  int seen = 0;
  for (const auto& entry : std::filesystem::directory_iterator(PictureFolder)) {
    if (entry.path().extension() != ".pic") continue;
    PictureReadResult read = ReadPictureFile(entry.path().string());
    // The message is built only when the assertion fails, so front() is not called on an empty
    // list.
    ASSERT_TRUE(read.Errors.empty()) << FormatPictureError(read.Errors.front());
    std::vector<uint8_t> bytes = PackPicture(read.Content);
    EXPECT_EQ(CheckPackedShape(bytes), std::nullopt) << entry.path();
    ExpectRoundTrip(read.Content, bytes);
    auto constant = constants.find(read.Content.Name);
    // A picture without a constant in the map has had its round trip by now and needs no more.
    if (constant == constants.end()) continue;
    ++seen;
    const PackedScreen& screen = *constant->second;
    EXPECT_EQ(std::vector<uint8_t>(screen.Data, screen.Data + screen.Length), bytes) << read.Content.Name;
  }
  // Without this count an empty folder or a renamed picture would let the test pass with nothing
  // compared.
  EXPECT_EQ(seen, 3);
}

// One row of one colour (15 on 1), what the packer makes of it after the opening colours.
TEST(PicturePacker, PacksRunsOnlyWhereTheySaveBytes) {
  struct Case {
    std::string Glyphs;
    int Drawn;
    std::vector<uint8_t> Row;
  };
  // The count in a run is one less than its cells: 2 stands for three blanks, 79 for eighty. A
  // blank run takes two bytes, so it pays from three blanks on; a character run takes three, so it
  // pays from four equal characters on. At two blanks or three x's the run would save nothing, and
  // the plain bytes are expected.
  const std::vector<Case> cases = {
      {"ab", 2, {'a', 'b'}},
      {"  x", 3, {' ', ' ', 'x'}},
      {"   x", 4, {PackedBlankRun, 2, 'x'}},
      {"", 80, {PackedBlankRun, 79}},
      {"xxx", 3, {'x', 'x', 'x'}},
      {"xxxx", 4, {PackedCharacterRun, 3, 'x'}},
      {"▀▀▀▀▀▀▀▀▀▀", 10, {PackedCharacterRun, 9, 0xDF}},
  };
  for (const Case& c : cases) {
    // The colour row decides how many cells are drawn, so an empty glyph row with 80 keys gives 80
    // blanks. Drawn is written out because Glyphs.size() counts UTF-8 bytes: the ten half blocks
    // take 30.
    Picture picture = ReadGood(PictureFixture({"a 15 1"}, {c.Glyphs}, {std::string(c.Drawn, 'a')}));
    std::vector<uint8_t> expected = c.Row;
    expected.insert(expected.begin(), {15, PackedBackgroundBase + 1});
    // One row end for each of the 25 rows, the last one included; the 24 empty rows are nothing
    // but their row end.
    expected.resize(expected.size() + 25, PackedNextRow);
    EXPECT_EQ(PackPicture(picture), expected) << c.Glyphs;
  }
}

TEST(PicturePacker, SetsOnlyTheColourThatChanges) {
  Picture picture = ReadGood(PictureFixture({"a 15 1", "b 14 1", "c 14 2", "d 15 1"}, {"abcd"}, {"abcd"}));
  // Codes 0 to 15 set the text colour, 16 + n the background n. From a to b only the text changes
  // (14), from b to c only the background (18), from c to d both (15, 17).
  std::vector<uint8_t> expected = {15, 17, 'a', 14, 'b', 18, 'c', 15, 17, 'd'};
  expected.resize(expected.size() + 25, PackedNextRow);
  EXPECT_EQ(PackPicture(picture), expected);
}

TEST(PackedShape, RefusesWhatTheIssuesScreensNeverHold) {
  // Puts all row ends behind the head, so the head's cells all belong to the first row.
  auto screen = [](std::vector<uint8_t> head, int rows = 25) {
    head.resize(head.size() + static_cast<size_t>(rows), PackedNextRow);
    return head;
  };
  std::vector<uint8_t> row81 = {7, 16, PackedBlankRun, 79, 'x', 'y'};
  // Count 79 means 80 blanks: filled to the last column, which is still allowed.
  std::vector<uint8_t> row80 = {7, 16, PackedBlankRun, 79};
  struct Case {
    const char* What;
    std::vector<uint8_t> Bytes;
    bool Good;
  };
  // The rules shown: both colours are set before the first cell, in either order; there are
  // exactly 25 row ends with nothing behind them; and a run has its count and, for a character
  // run, its character.
  const std::vector<Case> cases = {
      {"a good screen", screen({7, 16, 'x'}), true},
      {"background first", screen({16, 7, 'x'}), true},
      {"a full row", screen(row80), true},
      {"no colours", screen({'x'}), false},
      {"only a text colour", screen({7, 'x'}), false},
      {"two text colours", screen({7, 8, 'x'}), false},
      {"24 rows", screen({7, 16}, 24), false},
      {"26 rows", screen({7, 16}, 26), false},
      {"a cell after the last row", [&] { auto b = screen({7, 16}); b.push_back('x'); return b; }(), false},
      {"a row of 81 cells", screen(row81), false},
      {"blink", screen({7, 16, PackedBlinkToggle, 'x'}), false},
      {"code 29", screen({7, 16, 29}), false},
      {"a run of character 1", screen({7, 16, PackedCharacterRun, 4, 1}), false},
      {"a cut blank run", {7, 16, PackedBlankRun}, false},
      {"a cut character run", {7, 16, PackedCharacterRun, 3}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(!CheckPackedShape(c.Bytes).has_value(), c.Good) << c.What;
}

}  // namespace
