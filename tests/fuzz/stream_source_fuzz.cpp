// The animation stream tools over any file: the reader splits it into lines or names every
// place that breaks the line structure, the format check and the playback through the console
// device's interpreter take whatever lines it gives, and a file without faults is exactly its
// lines joined again.
#include <cstdint>
#include <string>

#include "tests/fuzz/fuzz_input.h"
#include "tools/stream/stream_playback.h"
#include "tools/stream/stream_source.h"
#include "tools/stream/stream_syntax.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  StreamSource source = ParseStreamBytes("fuzz_anim1.ans", bytes);
  for (const StreamProblem& problem : source.Errors)
    FUZZ_CHECK(!FormatStreamProblem(source.Path, problem).empty(), "an empty message");
  if (source.Errors.empty()) FUZZ_CHECK(JoinStreamLines(source.Lines) == bytes, "the lines do not make the file");
  StreamFormatCheck check = CheckStreamFormat(source.Lines);
  for (const StreamProblem& problem : check.Errors) FormatStreamProblem(source.Path, problem);
  StreamStatistics statistics = AnalyseStream(source.Lines);
  FUZZ_CHECK(statistics.EndColumn >= 1 && statistics.EndColumn <= 80 && statistics.EndRow >= 1 && statistics.EndRow <= 25,
             "the cursor ends at " + std::to_string(statistics.EndColumn) + "," + std::to_string(statistics.EndRow));
  QuoteStreamBytes(bytes);
  return 0;
}
