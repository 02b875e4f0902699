// vmq-write-song: a song's text source to its module file.
//
//   vmq-write-song SOURCE.song --output FILE
//
// Every fault is reported as "file: line N: message" (or "file: message" for the whole song);
// then the tool fails and leaves the output as it was. The module it writes has passed the
// music kit's format check.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/common/output_file.h"
#include "tools/song/song_arranger.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: vmq-write-song SOURCE.song --output FILE\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string source, output;
  for (int i = 1; i < argc; ++i) {
    std::string argument = argv[i];
    if (argument == "--output" && i + 1 < argc) output = argv[++i];
    else if (!argument.empty() && argument[0] != '-' && source.empty()) source = argument;
    else return Usage();
  }
  if (source.empty() || output.empty()) return Usage();

  std::ifstream file(source, std::ios::binary);
  if (!file) {
    std::fprintf(stderr, "%s: cannot be read\n", source.c_str());
    return 1;
  }
  std::stringstream text;
  text << file.rdbuf();
  std::vector<uint8_t> bytes;
  std::vector<SongError> errors;
  if (!BuildSongModule(source, text.str(), bytes, errors)) {
    for (const SongError& error : errors) std::fprintf(stderr, "%s\n", FormatSongError(error).c_str());
    return 1;
  }
  return WriteOutputFile(output, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())) ? 0 : 1;
}
