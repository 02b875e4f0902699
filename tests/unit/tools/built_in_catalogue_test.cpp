// The catalogue of the built-in animations' streams: a stream keeps every fact of its lines, a
// stream that goes on after another is played after it, and each fact that does not hold is
// named.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tests/support/scratch_directory.h"
#include "tools/stream/built_in_catalogue.h"

namespace {

// Checks catalogues of facts against small hand-written streams. Faults writes the facts to a
// scratch file, has them parsed back and returns what the check of one stream finds; one test
// expects nothing for a true catalogue, the other expects one named fault for a false fact. X, Y
// and Z are shared constant data, and the numbers in the facts are worked out from these strings,
// so a changed byte here means recounting there.
const std::map<std::string, std::vector<std::string>> Streams{
    // drawn at row 3, then a delay line, then one character typed between saves
    {"X", {"\x1b[3;5H\x1b[0;1;31mab\x1b[s", "\x1b[u\x1b[s\x1b[s", "\x1b[uc\x1b[s\x1b[s\x1b[s"}},
    // goes on where X saved, then a line end on row 25 that scrolls
    {"Y", {"\x1b[u\x1b[25;1H\x1b[0mz", "\x1b[0m"}},
    {"Z", {"\x1b[u\x1b[25;1H\x1b[0mz"}},
};

// The counts come straight from X: its lines hold 20, 9 and 13 bytes, 42 together. Columns 5-7 are
// a and b drawn from column 5, then c at the saved place. Y scrolls twice because both its lines
// end on row 25.
const std::string GoodFacts =
    "X counts lines 3 distinct 3 bytes 42 longest 20\n"
    "X colours 0 1 31\n"
    "X positions 1\n"
    "X scrolled 0\n"
    "X column80 0 0\n"
    "X delays 2:1\n"
    "X starts restore 2 up 0\n"
    "X draws rows 3-3 columns 5-7\n"
    "X phase 1-1 drawing\n"
    "X phase 2-3 typing one 1 delays 1 saves 3-3\n"
    "X begins position 3 5\n"
    "X ends save\n"
    "Y after X\n"
    "Y begins restore position\n"
    "Y phase 1-2 scrolling 2\n"
    "Y copies 1-1 Z 1-1\n"
    "Y colours 1-1 0\n"
    "Y cursor 25 1\n"
    "Y ends 0m\n";

std::vector<std::string> Faults(const std::string& facts, const std::string& name) {
  ScratchDirectory scratch("built-in-catalogue", false);
  std::string path = (scratch.Folder() / "catalogue.txt").string();
  // The unnamed stream is closed at the end of this statement, so the facts are in the file before
  // the reader opens it.
  std::ofstream(path) << facts;
  BuiltInCatalogue catalogue = ReadBuiltInCatalogue(path);
  EXPECT_TRUE(catalogue.Errors.empty());
  return CheckBuiltInStream(catalogue, name, Streams);
}

TEST(BuiltInCatalogue, AStreamThatKeepsItsFactsHasNoFaults) {
  EXPECT_EQ(Faults(GoodFacts, "X"), std::vector<std::string>{});
  EXPECT_EQ(Faults(GoodFacts, "Y"), std::vector<std::string>{}) << "played after X, from where X saved";
}

TEST(BuiltInCatalogue, EveryFactThatDoesNotHoldIsNamed) {
  struct Case {
    std::string Stream;
    std::string Fact;
    std::string Fault;
  };
  // A false fact stands in a catalogue without the other facts, so a single fault is due. Y's
  // scroll and cursor cases bring "Y after X" along, as Y opens with a restore of the place X
  // saved.
  const Case cases[] = {
      {"X", "X counts lines 4", "counts: lines 3, the catalogue says 4"},
      {"X", "X colours 0 1 34", "colours: the colour parameters are 0 1 31"},
      {"X", "X positions 2", "positions: cursor positions 1"},
      {"X", "X delays 24:1", "delays: delay lines (saves:lines) 2:1"},
      {"X", "X draws rows 4-25 columns 1-80", "draws: it draws on rows 3 to 3"},
      {"X", "X phase 1-3 drawing", "phase: lines 1-3: 2 lines of the drawing pause"},
      {"X", "X phase 2-3 typing one 1 saves 4-9", "1 lines of one typed character hold saves outside 4 to 9"},
      {"X", "X begins restore", "begins: the first line does not begin with a restore"},
      {"X", "X begins position 3 6", "the position row 3, column 6"},
      {"X", "X ends 0m", "ends: the last line does not end with"},
      {"Y", "Y after X\nY scrolled 0", "scrolled: rows scrolled 2"},
      {"Y", "Y copies 1-2 Z 1-2", "copies: the lines are not there"},
      {"Y", "Y after X\nY cursor 24 1", "the cursor ends in row 25, column 1"},
      {"Y", "Y after W", "after: the stream W is not among those checked"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Fact);
    std::vector<std::string> faults = Faults(c.Fact + "\n", c.Stream);
    ASSERT_EQ(faults.size(), 1u) << (faults.empty() ? "none" : faults.front());
    EXPECT_NE(faults.front().find(c.Fault), std::string::npos) << faults.front();
  }
}

}  // namespace
