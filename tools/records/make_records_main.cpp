// vmq-make-records: turns the sources of the articles or of the reviews into their record file.
//
//   vmq-make-records --articles|--reviews --output FILE SOURCE.txt ...
//
// Every fault of every source is reported as "file:line: message" (or "file: message" for a
// fault of the whole file); then the tool fails and leaves the output as it was.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/common/output_file.h"
#include "tools/records/record_file.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: vmq-make-records --articles|--reviews --output FILE SOURCE.txt ...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const RecordFileLayout* layout = nullptr;
  std::string output;
  std::vector<std::string> sources;
  for (int i = 1; i < argc; ++i) {
    std::string argument = argv[i];
    if (argument == "--articles") {
      layout = &ArticlesLayout;
    } else if (argument == "--reviews") {
      layout = &ReviewsLayout;
    } else if (argument == "--output") {
      if (i + 1 >= argc) return Usage();
      output = argv[++i];
    } else if (!argument.empty() && argument[0] == '-') {
      return Usage();
    } else {
      sources.push_back(argument);
    }
  }
  if (layout == nullptr || output.empty()) return Usage();

  std::string bytes;
  std::vector<RecordError> errors = BuildRecordFile(sources, *layout, bytes);
  if (!errors.empty()) {
    for (const RecordError& error : errors) std::fprintf(stderr, "%s\n", FormatRecordError(error).c_str());
    return 1;
  }
  return WriteOutputFile(output, bytes) ? 0 : 1;
}
