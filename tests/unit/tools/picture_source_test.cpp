/*
 * Checks how the text of a picture source becomes cells, and how its faults are reported.
 * PictureFixture builds a complete source around the few lines a test cares about, and
 * ReadPictureSource returns both a Picture and a list of errors. The first tests look at the cells
 * or at the absence of errors, the table of faults at the first message only, which FirstError
 * formats. The last test hands two pictures that are good by themselves to CheckPictureGroup,
 * which compares their names.
 */
#include "tools/picture/picture_source.h"

#include <gtest/gtest.h>

#include "tests/unit/tools/picture_fixture.h"

namespace {

// An empty string stands for a source read without errors.
std::string FirstError(const std::string& text) {
  PictureReadResult read = ReadPictureSource(text, "p.pic");
  return read.Errors.empty() ? "" : FormatPictureError(read.Errors.front());
}

TEST(PictureSource, ReadsCellsAndDrawnColumns) {
  PictureReadResult read =
      ReadPictureSource(PictureFixture({"a 15 1   # white on blue", "b 0 7"}, {"Hi ░▒▓█ ╬ ⌂", "", "x"},
                                       {"aaaaaaaaaaaaaaa", "bbb", "b"}),
                        "p.pic");
  ASSERT_TRUE(read.Errors.empty()) << FormatPictureError(read.Errors.front());
  const Picture& picture = read.Content;
  EXPECT_EQ(picture.Name, "Fixture");
  // The colour row sets the drawn width: the glyph row has 11 characters but the colour row 15
  // keys, so four blanks are drawn after the last glyph.
  EXPECT_EQ(picture.DrawnColumns[0], 15);
  EXPECT_EQ(picture.DrawnColumns[1], 3);
  EXPECT_EQ(picture.DrawnColumns[3], 0);
  // One byte per character, whatever its length in UTF-8. The attribute is background * 16 + text
  // colour: 15 on 1 gives 0x1F.
  const uint8_t row1[] = {'H', 'i', ' ', 0xB0, 0xB1, 0xB2, 0xDB, ' ', 0xCE, ' ', 0x7F, ' ', ' ', ' ', ' '};
  for (int column = 0; column < 15; ++column) {
    EXPECT_EQ(picture.Cells[column].Character, row1[column]) << column;
    EXPECT_EQ(picture.Cells[column].Attribute, 0x1F) << column;
  }
  // Cells run on at 80 a row, so index 80 starts row 2 and 160 row 3. Row 2 has no glyphs but
  // three keys, and so draws blanks, 0 on 7.
  EXPECT_EQ(picture.Cells[80].Character, ' ');
  EXPECT_EQ(picture.Cells[80].Attribute, 0x70);
  EXPECT_EQ(picture.Cells[160].Character, 'x');
}

TEST(PictureSource, TrailingBlanksOfAColourRowAreItsEnd) {
  // Blanks at the end are dropped, whereas a blank between two keys is an error, as "aa ab" shows
  // in the table of faults.
  PictureReadResult read = ReadPictureSource(PictureFixture({"a 7 0"}, {"ab"}, {"aa   "}), "p.pic");
  ASSERT_TRUE(read.Errors.empty());
  EXPECT_EQ(read.Content.DrawnColumns[0], 2);
}

TEST(PictureSource, WindowsLineEndsAreRead) {
  std::string text = PictureFixture({"a 7 0"}, {"ab"}, {"aa"});
  std::string crlf;
  for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  EXPECT_EQ(FirstError(crlf), "");
}

// Each fault with the place it is reported at: a place on the screen (row and column) for the
// layers, a line of the file for the head.
TEST(PictureSource, ReportsEachFaultWithItsPlace) {
  const std::vector<std::string> legend = {"a 15 1", "b 0 1"};
  struct Case {
    std::string Source;
    std::string Error;  // the start of the first message
  };
  const std::vector<Case> cases = {
      {PictureFixture(legend, {"", "", "ab€"}, {"", "", "aaa"}), "p.pic:3:3: the character '€' (U+20AC) is not in code page 437"},
      {PictureFixture(legend, {"", "x\ty"}, {"", "aaa"}), "p.pic:2:2: the character U+0009 has a code below 32"},
      {PictureFixture(legend, {"☺"}, {"a"}), "p.pic:1:1: the character '☺' (U+263A) has a code below 32"},
      {PictureFixture(legend, {"", "\xC3("}, {"", "aa"}), "p.pic:2:1: the glyph row is not valid UTF-8"},
      {PictureFixture(legend, {}, {"", "", "", "abz"}), "p.pic:4:3: unknown legend key 'z'"},
      {PictureFixture(legend, {"", "hello"}, {"", "aaa"}), "p.pic:2:4: the glyph 'l' (U+006C) is in an undrawn cell"},
      {PictureFixture(legend, {}, {"", "", "", "", "aa ab"}), "p.pic:5:3: an undrawn cell before a drawn one"},
      {PictureFixture(legend, {}, {}, 24), "p.pic:25:1: the glyph layer has 24 rows; a screen has 25"},
      {PictureFixture(legend, {}, {}, 26), "p.pic:26:1: the glyph layer has 26 rows; a screen has 25"},
      {PictureFixture(legend, {std::string(81, 'x')}, {std::string(80, 'a')}), "p.pic:1:81: the glyph row is 81 characters long"},
      {PictureFixture(legend, {}, {"", std::string(82, 'a')}), "p.pic:2:81: the colour row is 82 characters long"},
      {PictureFixture({"a 15 9"}, {}, {}), "p.pic: line 4: the background of key 'a' is 9: a background above 7 is the blink bit"},
      {PictureFixture({"a 15 1 blink"}, {}, {}), "p.pic: line 4: key 'a' asks for blink"},
      {PictureFixture({"a 16 1"}, {}, {}), "p.pic: line 4: the text colour of key 'a' is not one of 0..15"},
      {PictureFixture({"a 1 1", "a 2 2"}, {}, {}), "p.pic: line 5: the key 'a' is already in the legend"},
      {PictureFixture({"ab 1 1"}, {}, {}), "p.pic: line 4: a legend key is one printable ASCII character"},
      {"name Fixture\nlegend\nglyphs\n", "p.pic: line 3: the glyph layer is not closed by a line \"colours\""},
      {"name 1x\nlegend\n", "p.pic: line 1: a name is one word"},
      {"legend\n", "p.pic: line 1: the name comes before the legend"},
      {PictureFixture(legend, {}, {}) + "more\n", "p.pic: line 59: nothing may follow \"end\""},
  };
  for (const Case& c : cases) {
    std::string error = FirstError(c.Source);
    // Only the start is compared, so a message may go on after the expected text.
    EXPECT_EQ(error.substr(0, c.Error.size()), c.Error) << "got: " << error;
  }
}

TEST(PictureSource, AGroupRefusesANameUsedTwice) {
  PictureReadResult first = ReadPictureSource(PictureFixture({"a 7 0"}, {}, {}), "a.pic");
  PictureReadResult second = ReadPictureSource(PictureFixture({"a 7 0"}, {}, {}), "b.pic");
  std::vector<PictureError> errors = CheckPictureGroup({first.Content, second.Content});
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(FormatPictureError(errors[0]), "b.pic: line 2: the name Fixture is already used by a.pic");
}

}  // namespace
