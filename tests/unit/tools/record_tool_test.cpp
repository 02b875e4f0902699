// The record tool: sources to records, the refusals with their file and line, and the set of
// sources that makes up a record file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tools/records/record_file.h"
#include "tests/support/scratch_directory.h"
#include "tools/records/record_source.h"

namespace {

namespace fs = std::filesystem;

// Feeds text sources to the record reader, then sets of source files to the numbering and building
// of a record file. Lines supplies harmless filler, which matters because the reader also refuses
// a source shorter than its viewer's page: a test of another fault must first fill that page. The
// single-source tests compare the stored bytes or the start of the message. The file tests go from
// names to record numbers, then to one block of bytes in which each record sits at its number
// times the record size.
std::string Lines(int count, const std::string& text = "text") {
  std::string source;
  for (int i = 0; i < count; ++i) source += text + "\n";
  return source;
}

TEST(RecordSource, LinesBecomeCp437SlotsWithTheirCodes) {
  // Three lines here, fourteen from Lines and the last one without a newline make 18, one more
  // than the 17 rows asked for.
  std::string source = "|15Title|DF of the piece\n\n\xE2\x96\x91\xE2\x96\x92\xE2\x96\x93\xE2\x96\x88 caf\xC3\xA9 \xC2\xBD\n" +
                       Lines(14) + "last line without a newline";
  RecordReadResult read = ReadRecordSource(source, "07-piece.txt", 17);
  ASSERT_TRUE(read.Errors.empty()) << FormatRecordError(read.Errors.front());
  const TextRecord& record = *read.Record;
  EXPECT_EQ(record.LineCount, 18);
  auto line = [&](int k) {
    // k counts from 1 as the messages do, while the slots count from 0. Length bounds the copy,
    // since the characters have no terminator when a line fills its slot.
    return std::string(reinterpret_cast<const char*>(record.Lines[k - 1].Characters), record.Lines[k - 1].Length);
  };
  EXPECT_EQ(line(1), "|15Title|DF of the piece");
  EXPECT_EQ(line(2), "");
  // A character outside ASCII shrinks to one byte of code page 437: the three bytes E2 96 91
  // become B0, the two bytes C3 A9 become 82.
  EXPECT_EQ(line(3), "\xB0\xB1\xB2\xDB caf\x82 \xAB");
  EXPECT_EQ(line(18), "last line without a newline");
  // Reserved bytes and the unused slots stay zero.
  for (uint8_t byte : record.ReservedHead) ASSERT_EQ(byte, 0);
  for (uint8_t byte : record.ReservedTail) ASSERT_EQ(byte, 0);
  // A record has 203 line slots and 18 are used here, so 19 to 203 must be empty.
  for (int k = 19; k <= 203; ++k) ASSERT_EQ(record.Lines[k - 1].Length, 0);
  for (size_t i = record.Lines[0].Length; i < 80; ++i) ASSERT_EQ(record.Lines[0].Characters[i], 0);
}

TEST(RecordSource, AFinalNewlineAddsNoLineAndEightyCharactersFit) {
  // The bar and its two digits count toward the 80 stored characters but show nothing, so this
  // line fills its slot while showing 77 columns. Eighty shown columns would be refused.
  std::string eighty = "|04" + std::string(77, 'x');
  RecordReadResult read = ReadRecordSource(Lines(12) + eighty + "\n", "02-review.txt", 13);
  EXPECT_TRUE(read.Errors.empty());
  EXPECT_EQ(read.Record->LineCount, 13);
  EXPECT_EQ(read.Record->Lines[12].Length, 80);
  // An empty line before the final newline is a line.
  EXPECT_EQ(ReadRecordSource(Lines(12) + "\n", "x.txt", 13).Record->LineCount, 13);
  // 203 lines are the most a record holds; the refusals below try 204.
  EXPECT_EQ(ReadRecordSource(Lines(203), "x.txt", 17).Errors.size(), 0u);
  // 79 shown columns leave the wrap alone.
  EXPECT_TRUE(ReadRecordSource(Lines(12) + std::string(79, 'x') + "\n", "x.txt", 13).Errors.empty());
}

TEST(RecordSource, EveryCodeThatSelectsAColourIsTaken) {
  // As the viewers read them: DF, and 1 to 31 in the number syntax (a leading blank, a sign, a
  // hexadecimal number); a code cut short by the line end still selects.
  for (const char* code : {"|DF", "|01", "|15", "|16", "|31", "| 5", "|+7", "|$A", "|$1"}) {
    SCOPED_TRACE(code);
    // The b after the code checks where the code ends: it is the bar and at most two characters,
    // so in "a|$1b" the code is "|$1" and b is text. The sixteen lines before it complete the
    // 17-row page.
    std::string source = Lines(16) + "a" + code + "b\n";
    EXPECT_TRUE(ReadRecordSource(source, "x.txt", 17).Errors.empty());
  }
  EXPECT_TRUE(ReadRecordSource(Lines(16) + "end|5\n", "x.txt", 17).Errors.empty());
}

TEST(RecordSource, RefusalsNameTheFileAndTheLine) {
  struct Case {
    const char* What;
    std::string Source;
    int PageRows;
    std::string Message;  // the start of the one message
  };
  const Case cases[] = {
      {"81 characters", "x\n" + std::string(81, 'x') + "\n" + Lines(15), 17,
       "a.txt:2: the line is 81 characters long, colour codes counted; a line holds 80"},
      {"81 with the codes", Lines(3) + "|01" + std::string(76, 'y') + "|DF\n" + Lines(13), 17,
       "a.txt:4: the line is 82 characters long"},
      {"not in CP437", Lines(4) + "a \xE2\x82\xAC sign\n" + Lines(12), 17,
       "a.txt:5: column 3: \"\xE2\x82\xAC\" (U+20AC) is not a character of code page 437"},
      {"a tab", Lines(5) + "a\tb\n" + Lines(11), 17, "a.txt:6: column 2: a tab"},
      {"a carriage return", Lines(16) + "end\r\n", 17, "a.txt:17: column 4: a carriage return"},
      {"a control character", "\x1b[0m\n" + Lines(16), 17, "a.txt:1: column 1: the control character U+001B"},
      {"a pictograph the screen acts on", Lines(2) + "\xE2\x97\x98\n" + Lines(14), 17,
       "a.txt:3: column 1: \"\xE2\x97\x98\" is code 8 of code page 437"},
      {"not UTF-8", Lines(1) + "caf\xE9\n" + Lines(15), 17, "a.txt:2: column 4: the bytes are not UTF-8"},
      {"204 lines", Lines(204), 17, "a.txt:204: the source has 204 lines; a record holds 203 at most"},
      {"fewer than the article page", Lines(16), 17,
       "a.txt:16: the source has 16 lines; its viewer's page has 17 rows"},
      {"fewer than NEWKRV's page", Lines(12), 13, "a.txt:12: the source has 12 lines; its viewer's page has 13"},
      {"fewer than KRVVIEW's page", Lines(13), 14, "a.txt:13: the source has 13 lines; its viewer's page has 14"},
      {"empty", "", 17, "a.txt:1: the source has 0 lines"},
      {"all 80 columns shown", Lines(7) + std::string(80, 'x') + "\n" + Lines(9), 17,
       "a.txt:8: the line shows all 80 columns; the wrap would leave an empty row after it"},
      {"a code that is no number", Lines(2) + "ab|x5cd\n" + Lines(14), 17,
       "a.txt:3: column 3: \"|x5\" selects no colour; a code is |DF or a number from 1 to 31"},
      {"a code in small letters", "|df\n" + Lines(16), 17, "a.txt:1: column 1: \"|df\" selects no colour"},
      {"colour 0", Lines(16) + "x|00\n", 17, "a.txt:17: column 2: \"|00\" selects no colour"},
      {"colour 32", Lines(16) + "x|32y\n", 17, "a.txt:17: column 2: \"|32\" selects no colour"},
      {"a number followed by a blank", Lines(16) + "|5 x\n", 17, "a.txt:17: column 1: \"|5 \" selects no colour"},
      {"a bar at the end", Lines(16) + "end|\n", 17, "a.txt:17: column 4: \"|\" selects no colour"},
      {"a bar as the code text", Lines(16) + "||x\n", 17, "a.txt:17: column 1: \"||x\" selects no colour"},
      {"a block as the code text", Lines(16) + "|\xE2\x96\x91\xE2\x96\x91\n", 17,
       "a.txt:17: column 1: \"|\xE2\x96\x91\xE2\x96\x91\" selects no colour"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    RecordReadResult read = ReadRecordSource(c.Source, "a.txt", c.PageRows);
    ASSERT_EQ(read.Errors.size(), 1u);
    // Only the start is compared, so a case may leave out the rest of a long message.
    EXPECT_EQ(FormatRecordError(read.Errors[0]).substr(0, c.Message.size()), c.Message);
  }
  // Every fault of a file is reported, in its order.
  RecordReadResult read = ReadRecordSource(std::string(90, 'x') + "\n\t\n", "b.txt", 17);
  ASSERT_EQ(read.Errors.size(), 3u);
  EXPECT_EQ(read.Errors[0].Line, 1);
  EXPECT_EQ(read.Errors[1].Line, 2);
  EXPECT_EQ(read.Errors[2].Line, 2);
}

TEST(RecordFile, SourcesAreFoundByTheirNumber) {
  EXPECT_EQ(RecordNumberOfName("content/articles/07-kettle-knights.txt"), 7);
  EXPECT_EQ(RecordNumberOfName("27-notes.txt"), 27);
  // These break the form one part at a time: one digit, no slug, another extension, letters for
  // digits, an underscore for the hyphen, and nothing after the hyphen. The result is then -1,
  // which cannot be mistaken for a record, as numbers start at 0.
  for (const char* bad : {"7-short.txt", "07.txt", "07-x.md", "ab-x.txt", "07_x.txt", "07-"})
    EXPECT_EQ(RecordNumberOfName(bad), -1) << bad;

  std::vector<std::string> paths;
  // Nineteen reviews, 00 to 18, padded to two digits because the name form demands them.
  for (int n = 0; n < 19; ++n) paths.push_back("reviews/" + std::string(n < 10 ? "0" : "") + std::to_string(n) + "-r.txt");
  std::vector<std::string> byNumber;
  EXPECT_TRUE(NumberRecordSources(paths, ReviewsLayout, byNumber).empty());
  EXPECT_EQ(byNumber[18], "reviews/18-r.txt");

  std::vector<std::string> faulty = paths;
  // The paths were added in number order, so index 7 is record 07 and erasing it leaves a gap in
  // the set.
  faulty.erase(faulty.begin() + 7);
  faulty.push_back("reviews/03-other-slug.txt");
  faulty.push_back("reviews/19-too-far.txt");
  faulty.push_back("reviews/notes.txt");
  std::vector<std::string> messages;
  // Faults of single names come first, in the order of the list. The gap comes after them and
  // names the folder, as there is no file to name.
  for (const RecordError& error : NumberRecordSources(faulty, ReviewsLayout, byNumber))
    messages.push_back(FormatRecordError(error));
  EXPECT_EQ(messages, (std::vector<std::string>{
                          "reviews/03-other-slug.txt: a second source of record 03, beside reviews/03-r.txt",
                          "reviews/19-too-far.txt: record 19 is past the file's last record, 18",
                          "reviews/notes.txt: the name must be NN-slug.txt, NN the two-digit record number",
                          "reviews: no source of record 07 (a file 07-slug.txt)",
                      }));
}

TEST(RecordFile, EachReviewIsCheckedAgainstItsViewersPage) {
  // NEWKRV's records need 13 lines, KRVVIEW's 14.
  ScratchDirectory scratch{"reviews", false};
  fs::path folder = scratch.Folder();
  std::vector<std::string> paths;
  for (int n = 0; n < 19; ++n) {
    std::string path = (folder / ((n < 10 ? "0" : "") + std::to_string(n) + "-r.txt")).string();
    // Thirteen lines satisfy the shorter page only, so the records with the 14-row page are the
    // ones to be refused.
    std::ofstream(path) << Lines(13);
    paths.push_back(path);
  }
  std::string bytes;
  std::vector<int> refused;
  // The number is read back from the path in the error, which shows which page a record was
  // measured against: ten are refused, the other nine pass.
  for (const RecordError& error : BuildRecordFile(paths, ReviewsLayout, bytes))
    refused.push_back(RecordNumberOfName(error.Path));
  EXPECT_EQ(refused, (std::vector<int>{0, 1, 3, 5, 7, 8, 9, 10, 11, 15}));
  EXPECT_TRUE(bytes.empty()) << "nothing is written after a fault";

  // Opening an existing file for output empties it first, so the refused sources now hold 14 lines
  // while the others keep their 13.
  for (int n : refused) std::ofstream(paths[static_cast<size_t>(n)]) << Lines(14);
  EXPECT_TRUE(BuildRecordFile(paths, ReviewsLayout, bytes).empty());
  ASSERT_EQ(bytes.size(), 19 * TextRecordSize);
  auto lineCountOf = [&](int n) {
    // The count is two bytes, low byte first, 256 bytes into the record. char may be signed, so
    // without the casts a count such as 203 would turn negative and set the high bits too.
    return static_cast<uint8_t>(bytes[n * TextRecordSize + 256]) | static_cast<uint8_t>(bytes[n * TextRecordSize + 257]) << 8;
  };
  EXPECT_EQ(lineCountOf(2), 13);
  EXPECT_EQ(lineCountOf(15), 14);
}

}  // namespace
