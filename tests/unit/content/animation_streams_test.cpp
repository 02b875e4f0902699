// What the players carry: every stream keeps the counts and notes of its catalogue row that
// the drawing depends on, whichever version of the piece is in content/streams.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "content/animation_streams.h"
#include "tests/support/animation_stream_lines.h"
#include "tools/stream/stream_catalogue.h"
#include "tools/stream/stream_playback.h"
#include "tools/stream/stream_syntax.h"

namespace {

// The table is built on the first call and holds pointers to the streams, not copies. A new stream
// needs an entry here as well as a catalogue row, or the comparison of sizes in
// KeepTheirCatalogueRows fails.
const std::map<std::string, const AnimationStream*>& Streams() {
  static const std::map<std::string, const AnimationStream*> streams = {
      {"VunoAnim1", &VunoAnim1},     {"VunoAnim2", &VunoAnim2},     {"VunoAnim3", &VunoAnim3},
      {"VunoAnim4", &VunoAnim4},     {"Vuno2Anim1", &Vuno2Anim1},   {"Vuno2Anim3", &Vuno2Anim3},
      {"Vuno3Anim1", &Vuno3Anim1},   {"Vuno3Anim2", &Vuno3Anim2},   {"Vuno3Anim3", &Vuno3Anim3},
      {"Vuno3Anim4", &Vuno3Anim4},   {"Vuno3Anim5", &Vuno3Anim5},   {"Vuno4Anim2", &Vuno4Anim2},
      {"Vuno4Anim3", &Vuno4Anim3},   {"Vuno4Anim4", &Vuno4Anim4},   {"Vuno4Anim5", &Vuno4Anim5},
      {"Vuno4Anim6", &Vuno4Anim6},   {"Vuno4Anim7", &Vuno4Anim7},   {"Vuno5Anim1", &Vuno5Anim1},
      {"Vuno5Anim2", &Vuno5Anim2},   {"Vuno5Anim3", &Vuno5Anim3},   {"Vuno5Anim4", &Vuno5Anim4},
      {"Vuno6Anim1", &Vuno6Anim1},   {"Vuno6Anim2", &Vuno6Anim2},   {"Vuno7Anim1", &Vuno7Anim1},
      {"Vuno7Anim2", &Vuno7Anim2},   {"Vuno7Anim3", &Vuno7Anim3},   {"Vuno7Anim4", &Vuno7Anim4},
      {"Vuno7Anim5", &Vuno7Anim5},   {"Vuno7Anim6", &Vuno7Anim6},   {"Vuno9Anim1", &Vuno9Anim1},
      {"Vuno9Anim2", &Vuno9Anim2},   {"Vuno9Anim3", &Vuno9Anim3},   {"Vuno9Anim4", &Vuno9Anim4},
      {"Vuno9Anim5", &Vuno9Anim5},   {"Vuno10Anim1", &Vuno10Anim1}, {"Vuno10Anim2", &Vuno10Anim2},
      {"Vuno10Anim3", &Vuno10Anim3},
  };
  return streams;
}

TEST(AnimationStreams, KeepTheirCatalogueRows) {
  Catalogue catalogue = ReadCatalogue(VMQ_STREAM_CATALOGUE);
  ASSERT_TRUE(catalogue.Errors.empty());
  ASSERT_EQ(catalogue.Entries.size(), Streams().size());
  for (const CatalogueEntry& entry : catalogue.Entries) {
    SCOPED_TRACE(entry.Name);
    ASSERT_EQ(Streams().count(entry.Name), 1u);
    std::vector<std::string> lines = AnimationStreamLines(*Streams().at(entry.Name));
    EXPECT_TRUE(CheckStreamFormat(lines).Errors.empty());
    StreamStatistics s = AnalyseStream(lines);
    EXPECT_TRUE(CatalogueFactFaults(entry, s).empty());
    EXPECT_EQ(s.RowsScrolled, entry.RowsScrolled);
    EXPECT_EQ(s.LastColumnCells, entry.LastColumnCells);
    EXPECT_TRUE(s.LastColumnBeforeLineEnd.empty()) << "a byte in column 80 is never right before a line end";
    size_t saves = 0, wholeLines = 0;
    for (const PauseRun& run : s.Pauses) {
      saves += run.Saves;
      wholeLines += run.WholeLines;
    }
    EXPECT_EQ(saves, entry.PauseSaves);
    EXPECT_EQ(wholeLines, entry.PauseWholeLines);
    if (!entry.OwnClear) {
      for (const std::string& line : lines) EXPECT_EQ(line.find("\x1b[2J"), std::string::npos);
    }
    EXPECT_EQ(s.EndColumn, 1);
  }
}

TEST(AnimationStreams, KeepTheNotesOfTheirPieces) {
  // Backwards Rain never scrolls and ends with the cursor on row 5.
  StreamStatistics rain = AnalyseStream(AnimationStreamLines(Vuno9Anim1));
  EXPECT_EQ(rain.RowsScrolled, 0u);
  EXPECT_EQ(rain.EndRow, 5);

  // Arrowhead draws the two triangles, once each.
  std::string arrowhead;
  for (const std::string& line : AnimationStreamLines(Vuno10Anim1)) arrowhead += line;
  EXPECT_EQ(std::count(arrowhead.begin(), arrowhead.end(), '\x10'), 1);
  EXPECT_EQ(std::count(arrowhead.begin(), arrowhead.end(), '\x11'), 1);

  // The Lighthouse begins with eight lines of 250 to 255 bytes, two of them of 255.
  std::vector<std::string> lighthouse = AnimationStreamLines(Vuno10Anim2);
  ASSERT_GE(lighthouse.size(), 8u);
  int longest = 0;
  for (int n = 0; n < 8; ++n) {
    EXPECT_GE(lighthouse[n].size(), 250u);
    longest += lighthouse[n].size() == 255 ? 1 : 0;
  }
  EXPECT_EQ(longest, 2);

  // Two Winters has a line that ends inside "\e[34", and the next goes back up and right.
  std::vector<std::string> winters = AnimationStreamLines(Vuno10Anim3);
  int cut = 0;
  for (size_t n = 0; n + 1 < winters.size(); ++n) {
    const std::string& line = winters[n];
    if (line.size() >= 4 && line.compare(line.size() - 4, 4, "\x1b[34") == 0) {
      ++cut;
      std::vector<StreamToken> next = TokeniseStreamLine(winters[n + 1], n + 2);
      ASSERT_GE(next.size(), 2u);
      EXPECT_TRUE(next[0].Is('A'));
      EXPECT_EQ(next[1].Final, 'C');
    }
  }
  EXPECT_EQ(cut, 1);

  // The pauses: whole lines of 24 saves and a move up, 75 bytes each.
  for (const AnimationStream* stream : {&Vuno6Anim1, &Vuno10Anim3}) {
    std::vector<std::string> lines = AnimationStreamLines(*stream);
    StreamStatistics s = AnalyseStream(lines);
    ASSERT_EQ(s.Pauses.size(), 1u);
    for (size_t n = s.Pauses[0].FirstLine; n < s.Pauses[0].LastLine - 1; ++n) EXPECT_EQ(lines[n].size(), 75u);
  }
}

}  // namespace
