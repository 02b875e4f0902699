// The preview's reading of any ANSI file as TYPE shows it, and its dump of the last screen with
// the rows that scrolled off above it.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tools/stream/typed_ans_file.h"

namespace {

// A SAUCE record of 128 bytes with so many comment lines announced.
std::string SauceRecord(int comments) {
  std::string record = "SAUCE00" + std::string(121, ' ');
  record[104] = static_cast<char>(comments);
  return record;
}

std::string CommentBlock(int lines) { return "COMNT" + std::string(64 * static_cast<size_t>(lines), 'c'); }

TEST(TypedAnsFile, CutAtTheFirstEndOfFileAndWithoutItsSauceRecord) {
  struct Case {
    const char* What;
    std::string File;
    std::string Shown;
    bool Cut, Sauce;
  };
  const std::string art = "\x1b[1;31mart\r\n";
  const Case cases[] = {
      {"a stream of ours is all of it", art + "more\r\n", art + "more\r\n", false, false},
      {"^Z and a SAUCE record with two comment lines", art + "\x1a" + CommentBlock(2) + SauceRecord(2), art, true, true},
      {"a SAUCE record without a ^Z before it", art + SauceRecord(0), art, false, true},
      {"comment lines without their block leave the rest alone", art + SauceRecord(3), art, false, true},
      {"TYPE stops at the first ^Z, whatever follows", art + "\x1a" + "hidden\x1a", art, true, false},
      {"SAUCE that is not at the end is art", "SAUCE00 is text" + art, "SAUCE00 is text" + art, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    TypedAnsFile typed = TypedBytesOfAnsFile(c.File);
    EXPECT_EQ(typed.Bytes, c.Shown);
    EXPECT_EQ(typed.CutAtEndOfFile, c.Cut);
    EXPECT_EQ(typed.SauceLeftOut, c.Sauce);
  }
}

std::vector<std::string> DumpLines(const std::string& dump) {
  std::vector<std::string> lines;
  std::istringstream in(dump);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(ScrollbackDump, KeepsEveryRowScrolledOffAboveTheScreen) {
  // 27 numbered rows in colours: the first two scroll off, each piece split at odd places.
  std::string bytes;
  for (int row = 1; row <= 27; ++row) bytes += "\x1b[3" + std::to_string(row % 8) + "mrow " + std::to_string(row) + "\r\n";
  bytes += "\x1b[5;44m\xdb\xb0";  // blink on blue, in the last row; CP437 shown as UTF-8
  ScrollbackScreen screen;
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  screen.Play(data, 100);
  screen.Play(data + 100, bytes.size() - 100);
  ASSERT_EQ(screen.ScrolledOff().size(), 3u * ScreenColumns) << "27 rows and the last line end: three scroll off";

  std::vector<std::string> lines = DumpLines(ScrollbackDump(screen, "piece.ans"));
  const size_t rows = 3 + 25;
  ASSERT_EQ(lines.size(), 2 * (rows + 1));
  EXPECT_EQ(lines[0], "piece.ans: 3 rows scrolled off, then the screen's 25; characters");
  EXPECT_EQ(lines[1], "row 1" + std::string(75, ' '));
  EXPECT_EQ(lines[3], "row 3" + std::string(75, ' '));
  EXPECT_EQ(lines[4], "row 4" + std::string(75, ' ')) << "the screen's top row follows the last row lost";
  EXPECT_EQ(lines[rows], "\xe2\x96\x88\xe2\x96\x91" + std::string(78, ' '));
  EXPECT_EQ(lines[rows + 1], "piece.ans: attributes");
  EXPECT_EQ(lines[rows + 2].substr(0, 10), "0404040404") << "row 1 in red";
  EXPECT_EQ(lines[rows + 4].substr(0, 2), "06") << "row 3 in brown";
  // The last row: two cells in row 27's brown blinking on blue, then the blanks that the last
  // line end scrolled in, on black.
  EXPECT_EQ(lines[2 * rows + 1].substr(0, 6), "969606");
  EXPECT_EQ(lines[2 * rows + 1].size(), 160u);
}

}  // namespace
