// vmq-stream-art: the stream generator. Draws an animation stream out of pictures as its recipe
// says (the recipe format is described in stream_recipe.cpp, the picture format in
// art_source.cpp, both also in content/README.md) and writes the exact bytes of the stream.
//
//   vmq-stream-art RECIPE --output STREAM.ans        writes the stream (only when it changed)
//   vmq-stream-art RECIPE --check STREAM.ans         fails when the file differs from what the
//                                                    recipe makes
//   options: --catalogue catalogue.txt   the stream must keep the facts of its catalogue row
//            --stamp FILE --depfile FILE  for the build: a stamp when all is well, and the
//                                         files the stream was made of
//            --quiet                      print only what is wrong
//
// Every stream it makes is checked against the stream format before it is written or compared.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/common/output_file.h"
#include "tools/stream/stream_catalogue.h"
#include "tools/stream/stream_playback.h"
#include "tools/stream/stream_source.h"
#include "tools/stream/stream_syntax.h"
#include "tools/stream_art/stream_composer.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: vmq-stream-art RECIPE [--output FILE] [--check FILE] [--catalogue FILE] [--stamp FILE] "
               "[--depfile FILE] [--quiet]\n");
  return 2;
}

bool ReadWhole(const std::string& path, std::string& bytes) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  std::ostringstream text;
  text << file.rdbuf();
  bytes = text.str();
  return true;
}

// The first line in which two streams differ, 1-based.
size_t FirstDifference(const std::vector<std::string>& made, const std::string& committed) {
  StreamSource source = ParseStreamBytes("", committed);
  size_t n = 0;
  while (n < made.size() && n < source.Lines.size() && made[n] == source.Lines[n]) ++n;
  return n + 1;
}

std::string Escaped(const std::string& path) {
  std::string text;
  for (char c : path) {
    if (c == ' ' || c == '#' || c == '$') text += '\\';
    text += c;
  }
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  std::string recipePath, outputPath, checkPath, cataloguePath, stampPath, depfilePath;
  bool quiet = false;
  for (int i = 1; i < argc; ++i) {
    std::string argument = argv[i];
    auto value = [&](std::string& into) {
      if (i + 1 >= argc) return false;
      into = argv[++i];
      return true;
    };
    if (argument == "--output") {
      if (!value(outputPath)) return Usage();
    } else if (argument == "--check") {
      if (!value(checkPath)) return Usage();
    } else if (argument == "--catalogue") {
      if (!value(cataloguePath)) return Usage();
    } else if (argument == "--stamp") {
      if (!value(stampPath)) return Usage();
    } else if (argument == "--depfile") {
      if (!value(depfilePath)) return Usage();
    } else if (argument == "--quiet") {
      quiet = true;
    } else if (!argument.empty() && argument[0] == '-') {
      return Usage();
    } else if (recipePath.empty()) {
      recipePath = argument;
    } else {
      return Usage();
    }
  }
  if (recipePath.empty()) return Usage();

  std::vector<std::string> inputs{recipePath};
  if (!checkPath.empty()) inputs.push_back(checkPath);
  ComposedStream stream = ComposeRecipeFile(recipePath, &inputs);
  if (!depfilePath.empty()) {
    std::ofstream depfile(depfilePath);
    depfile << Escaped(stampPath.empty() ? outputPath : stampPath) << ":";
    for (const std::string& input : inputs) depfile << " " << Escaped(input);
    depfile << "\n";
  }
  std::vector<std::string> errors = stream.Errors;
  if (errors.empty()) {
    for (const StreamProblem& problem : CheckStreamFormat(stream.Lines).Errors)
      errors.push_back(FormatStreamProblem(recipePath + " (the stream made)", problem));
  }
  std::string name;
  StreamStatistics statistics;
  if (errors.empty()) {
    Recipe recipe = ReadRecipeFile(recipePath);
    name = recipe.Name;
    statistics = AnalyseStream(stream.Lines);
    for (const StreamProblem& problem : statistics.FormFaults)
      errors.push_back(FormatStreamProblem(recipePath + " (the stream made)", problem));
    if (!cataloguePath.empty()) {
      Catalogue catalogue = ReadCatalogue(cataloguePath);
      errors.insert(errors.end(), catalogue.Errors.begin(), catalogue.Errors.end());
      const CatalogueEntry* entry = catalogue.Find(name);
      if (entry == nullptr) {
        errors.push_back(recipePath + ": " + name + " is not in the catalogue");
      } else {
        for (const std::string& fault : CatalogueFactFaults(*entry, statistics)) errors.push_back(recipePath + ": " + fault);
      }
    }
  }
  if (!errors.empty()) {
    for (const std::string& error : errors) std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  if (!quiet) {
    std::printf("%s: lines %zu, bytes %zu, longest %zu, rows scrolled %llu, drawn in column 80 %llu", name.c_str(),
                statistics.Lines, statistics.Bytes, statistics.Longest,
                static_cast<unsigned long long>(statistics.RowsScrolled),
                static_cast<unsigned long long>(statistics.LastColumnCells));
    for (const PauseRun& run : statistics.Pauses) std::printf(", pause %zu saves in %zu whole lines", run.Saves, run.WholeLines);
    std::printf("\n");
  }

  std::string bytes = JoinStreamLines(stream.Lines);
  if (!checkPath.empty()) {
    std::string committed;
    if (!ReadWhole(checkPath, committed)) {
      std::fprintf(stderr, "%s: cannot be read; make it with: vmq-stream-art %s --output %s\n", checkPath.c_str(),
                   recipePath.c_str(), checkPath.c_str());
      return 1;
    }
    if (committed != bytes) {
      std::fprintf(stderr,
                   "%s: differs from what %s makes (from line %zu on); regenerate the streams with the build's "
                   "target vmq-regenerate-streams\n",
                   checkPath.c_str(), recipePath.c_str(), FirstDifference(stream.Lines, committed));
      return 1;
    }
  }
  if (!outputPath.empty()) {
    std::string old;
    // Whole or not at all: the output is a committed stream, which a failed write must not cut.
    if ((!ReadWhole(outputPath, old) || old != bytes) && !WriteOutputFile(outputPath, bytes)) return 1;
  }
  if (!stampPath.empty()) std::ofstream(stampPath).put('\n');
  return 0;
}
