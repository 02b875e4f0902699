// vmq-pack-streams: turns animation stream files into the line tables the players carry.
//
//   vmq-pack-streams --include content/animation_streams.h --header OUT.h --source-dir DIR A.ans B.ans ...
//
// Writes the header and DIR/<stream>.cpp for each stream. A stream that breaks the format is
// reported as "file: line N, byte M: message" and nothing is written.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/common/output_file.h"
#include "tools/stream/stream_code.h"
#include "tools/stream/stream_source.h"
#include "tools/stream/stream_syntax.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: vmq-pack-streams --include NAME.h --header OUT.h --source-dir DIR STREAM.ans ...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string includeName, headerPath, sourceDirectory;
  std::vector<std::string> inputs;
  for (int i = 1; i < argc; ++i) {
    std::string argument = argv[i];
    if (argument == "--include" && i + 1 < argc) {
      includeName = argv[++i];
    } else if (argument == "--header" && i + 1 < argc) {
      headerPath = argv[++i];
    } else if (argument == "--source-dir" && i + 1 < argc) {
      sourceDirectory = argv[++i];
    } else if (!argument.empty() && argument[0] == '-') {
      return Usage();
    } else {
      inputs.push_back(argument);
    }
  }
  if (includeName.empty() || headerPath.empty() || sourceDirectory.empty() || inputs.empty()) return Usage();

  std::vector<StreamSource> streams;
  bool failed = false;
  for (const std::string& input : inputs) {
    StreamSource source = ReadStreamFile(input);
    StreamFormatCheck check = CheckStreamFormat(source.Lines);
    source.Errors.insert(source.Errors.end(), check.Errors.begin(), check.Errors.end());
    for (const StreamProblem& problem : source.Errors)
      std::fprintf(stderr, "%s\n", FormatStreamProblem(input, problem).c_str());
    failed = failed || !source.Errors.empty();
    streams.push_back(source);
  }
  if (failed) return 1;
  if (!WriteOutputFile(headerPath, GeneratedStreamHeader(includeName, streams))) return 1;
  for (const StreamSource& stream : streams)
    if (!WriteOutputFile(sourceDirectory + "/" + GeneratedStreamSourceName(stream.Path),
                   GeneratedStreamSource(includeName, stream)))
      return 1;
  return 0;
}
