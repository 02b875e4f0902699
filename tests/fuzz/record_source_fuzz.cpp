// The text record source reader (articles, reviews) over any text: a record it takes stays
// inside what its viewer can show, lines of at most 80 characters and a line count from the
// page to 203.
//
// Input: the viewer's page (17, 13 or 14 rows, by the first byte), then the source.
#include <cstdint>
#include <string>

#include "tests/fuzz/fuzz_input.h"
#include "tools/records/record_source.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  static constexpr int Pages[3] = {17, 13, 14};
  int pageRows = Pages[input.Byte() % 3];
  RecordReadResult read = ReadRecordSource(input.Rest(), "fuzz.txt", pageRows);
  for (const RecordError& error : read.Errors) FUZZ_CHECK(!FormatRecordError(error).empty(), "an empty message");
  if (!read.Errors.empty()) return 0;
  FUZZ_CHECK(read.Record != nullptr, "no record and no error");
  const TextRecord& record = *read.Record;
  FUZZ_CHECK(record.LineCount >= pageRows && record.LineCount <= TextRecordLineSlots,
             "line count " + std::to_string(record.LineCount));
  for (int line = 0; line < TextRecordLineSlots; ++line)
    FUZZ_CHECK(record.Lines[line].Length <= TextLineCharacters, "line " + std::to_string(line + 1) + " too long");
  return 0;
}
