// The stream tools: reading a stream file, the format check, and what a stream does when it is
// played through the console device's interpreter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/stream/stream_catalogue.h"
#include "tools/stream/stream_playback.h"
#include "tools/stream/stream_source.h"
#include "tools/stream/stream_syntax.h"

namespace {

std::string Repeat(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

TEST(StreamSource, SplitsAtCrLfAndReportsBrokenLines) {
  StreamSource good = ParseStreamBytes("content/streams/vuno3_anim1.ans", "ab\r\n\x1b[0m\r\n");
  EXPECT_TRUE(good.Errors.empty());
  EXPECT_EQ(good.Name, "Vuno3Anim1");
  EXPECT_EQ(good.Lines, (std::vector<std::string>{"ab", "\x1b[0m"}));
  EXPECT_EQ(StreamFileNameFromName("VunoAnim1"), "vuno_anim1.ans");
  EXPECT_EQ(StreamFileNameFromName("Vuno10Anim2"), "vuno10_anim2.ans");

  struct Broken {
    std::string Bytes;
    size_t Line;
  };
  for (const Broken& broken : std::vector<Broken>{{"a\nb\r\n", 1},
                                                  {"ab\r\nc\rd\r\n", 2},
                                                  {"ab\r\ncd", 2},
                                                  {"ab\r\n\r\n", 2},
                                                  {"x\r\n" + std::string(256, 'a') + "\r\n", 2},
                                                  {"", 0}}) {
    SCOPED_TRACE(QuoteStreamBytes(broken.Bytes));
    StreamSource source = ParseStreamBytes("s.ans", broken.Bytes);
    ASSERT_EQ(source.Errors.size(), 1u);
    EXPECT_EQ(source.Errors[0].Line, broken.Line);
  }
}

TEST(StreamFormat, HoldsTheStreamsToTheirBytesAndSequences) {
  struct Case {
    std::string Line;
    bool Good;
  };
  const std::vector<Case> cases = {
      {"\x1b[40m\x1b[2J plain \xb0\xb1\xb2\xdb\xfe \x10\x11", true},
      {"\x1b[A\x1b[22A\x1b[B\x1b[79C\x1b[255D\x1b[2;80H\x1b[25H\x1b[;54H\x1b[H\x1b[s\x1b[u", true},
      {"\x1b[0;1;37;44m\x1b[39m\x1b[1;31m", true},
      {"\x1b[0A", false},             // no move of 0
      {"\x1b[26;1H", false},          // below the screen
      {"\x1b[1;81H", false},          // right of it
      {"\x1b[m", false},              // a colour sequence has a parameter
      {"\x1b[0;1;30;40;5m", false},   // five of them
      {"\x1b[5m", false},             // blinking
      {"\x1b[K", false},              // no erase-line
      {"\x1b[?7h", false},            // no mode setting
      {"\x1b[J", false},              // only \e[2J
      {"\x1b[3s", false},
      {"a\x1bQ", false},              // ESC only before [
      {"a\x1b", false},
      {"\x7f", false},
      {"\xff", false},
      {"\x07", false},
      {"\x1b[34", true},              // unfinished at the line end: a note, not an error
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QuoteStreamBytes(c.Line));
    StreamFormatCheck check = CheckStreamFormat({c.Line});
    EXPECT_EQ(check.Errors.empty(), c.Good) << (check.Errors.empty() ? "" : check.Errors[0].Message);
  }
  EXPECT_EQ(CheckStreamFormat({"\x1b[34"}).Notes.size(), 1u);
  EXPECT_FALSE(CheckStreamFormat({"a", "\x1b[2J"}).Errors.empty()) << "\\e[2J only in the first line";
}

TEST(StreamPlayback, ALongLineReachesTheDeviceInPiecesOf128) {
  std::vector<std::string> pieces;
  ForEachDeviceWrite({std::string(255, 'a'), std::string(128, 'b'), "c"},
                     [&](const std::string& piece) { pieces.push_back(piece); });
  ASSERT_EQ(pieces.size(), 6u);
  EXPECT_EQ(pieces[0], std::string(128, 'a'));
  EXPECT_EQ(pieces[1], std::string(127, 'a') + "\r");
  EXPECT_EQ(pieces[2], "\n");
  EXPECT_EQ(pieces[3], std::string(128, 'b'));
  EXPECT_EQ(pieces[4], "\r\n");
  EXPECT_EQ(pieces[5], "c\r\n");
}

TEST(StreamPlayback, CountsWhatAStreamDoes) {
  std::vector<std::string> lines = {StreamOpening + "\x1b[3;76HWRAPS\x1b[4Cx"};  // wraps in column 80
  lines.push_back("tail\x1b[s" + Repeat("\x1b[s", 9));                          // a pause begins ...
  for (int i = 0; i < 3; ++i) lines.push_back(Repeat("\x1b[s", 24) + "\x1b[A");  // ... over whole lines
  lines.push_back("\x1b[s\x1b[sgo on\x1b[s");                                   // ... and ends
  lines.push_back("\x1b[u!" + std::string(120, '-') + "\x1b[1;34m" + std::string(60, '='));
  for (int i = 0; i < 30; ++i) lines.push_back("row");
  lines.push_back(StreamClosingWithReturn);
  StreamStatistics s = AnalyseStream(lines);
  EXPECT_TRUE(s.OwnClear);
  EXPECT_EQ(s.LastLineEnd, StreamClosingWithReturn);
  EXPECT_EQ(s.LastColumnCells, 3u) << "WRAPS in column 80, and the long line twice";
  EXPECT_EQ(s.LastColumnThenMoveRight, 1u);
  ASSERT_EQ(s.Pauses.size(), 1u);
  EXPECT_EQ(s.Pauses[0].Saves, 10u + 72u + 2u);
  EXPECT_EQ(s.Pauses[0].WholeLines, 3u);
  EXPECT_EQ(s.Pauses[0].FirstLine, 2u);
  EXPECT_EQ(s.Pauses[0].LastLine, 6u);
  EXPECT_EQ(s.ShortSaveRuns, 1u);
  EXPECT_EQ(s.SaveRestoreJoints, 1u);
  EXPECT_EQ(s.MoveUpJoints, 3u);
  EXPECT_EQ(s.SequencesAcrossWrites, 1u) << "the colour sequence straddles byte 128";
  EXPECT_EQ(s.LinesOver128, 1u);
  // The long line goes on from the position saved in row 6 and ends in row 8; its line end, the
  // 30 rows and the last line end then take the cursor 31 rows down from row 9.
  EXPECT_EQ(s.RowsScrolled, 9u + 31u - 25u);
  EXPECT_EQ(s.EndColumn, 1);
  EXPECT_EQ(s.EndRow, 25);
}

TEST(StreamCatalogue, HoldsAStreamToItsFacts) {
  CatalogueEntry entry;
  entry.Name = "Vuno9Anim5";
  entry.OwnClear = false;
  entry.LastLineEnd = StreamClosing;
  StreamStatistics s = AnalyseStream({StreamOpening + "x", "\x1b[0m\x1b[255D"});
  EXPECT_EQ(CatalogueFactFaults(entry, s).size(), 2u);
  s = AnalyseStream({"x", "\x1b[0m"});
  EXPECT_TRUE(CatalogueFactFaults(entry, s).empty());
  entry.Lines = 2;
  entry.Bytes = 5;
  entry.Longest = 4;
  EXPECT_TRUE(CatalogueCountDifferences(entry, s).empty());
  entry.RowsScrolled = 3;
  EXPECT_EQ(CatalogueCountDifferences(entry, s).size(), 1u);
}

}  // namespace
