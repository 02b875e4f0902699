// The source form of a text record (content/articles/NN-slug.txt, content/reviews/NN-slug.txt:
// UTF-8, a line of the file a line of the record, colour codes written as they are stored) and
// the checks that keep every record inside what its viewer can show.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/text_record.h"

// One fault of a source; Line 0 when it concerns the file or the set of files as a whole.
struct RecordError {
  std::string Path;
  int Line = 0;
  std::string Message;
};

// "path:line: message", or "path: message" without a line.
std::string FormatRecordError(const RecordError& error);

struct RecordReadResult {
  std::unique_ptr<TextRecord> Record;  // reserved bytes and unused slots zero
  std::vector<RecordError> Errors;     // in the order of the file; the record is good when empty
};

// Reads one source from its text; the record must fill at least pageRows lines (the page of the
// viewer that shows it) and at most 203. The path is used for the messages only.
RecordReadResult ReadRecordSource(std::string_view text, const std::string& path, int pageRows);
