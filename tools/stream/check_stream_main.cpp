// vmq-check-stream: plays animation streams through the console device's interpreter and
// reports what each does; fails on a stream that breaks the format.
//
//   vmq-check-stream [--catalogue catalogue.txt] [--strict] [--quiet] [--stamp FILE] STREAM.ans ...
//   vmq-check-stream --builtins content/builtins/catalogue.txt [--quiet] A.ans B.ans ... OTHER.ans
//
// The report gives the lines and bytes, whether the stream clears the screen itself and how it
// ends, the rows it scrolls and the cells it draws in column 80 when drawn from a cleared
// screen, its pauses (runs of cursor saves over whole lines), and every byte or sequence
// outside the format. With a catalogue the stream must keep the facts of its entry and the
// forms of the set; its counts, the counts of the piece and its parts, and (when every stream
// of the catalogue is given) the totals of the whole set are compared and, with --strict, must
// match. --quiet prints only what is wrong
// With the catalogue of the built-in animations, every stream that has facts there must keep
// them all; the other streams given are those the facts name (a stream played before, one
// copied from).
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tools/stream/built_in_catalogue.h"
#include "tools/stream/stream_catalogue.h"
#include "tools/stream/stream_playback.h"
#include "tools/stream/stream_source.h"
#include "tools/stream/stream_syntax.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: vmq-check-stream [--catalogue FILE | --builtins FILE] [--strict] [--quiet] [--stamp FILE] "
               "STREAM.ans ...\n");
  return 2;
}

void PrintReport(const StreamSource& source, const StreamStatistics& s) {
  std::printf("%s: %s\n", source.Path.c_str(), source.Name.c_str());
  std::printf("  lines %zu, bytes %zu, longest %zu (line %zu), lines over 128 bytes %zu, device writes %zu\n", s.Lines,
              s.Bytes, s.Longest, s.LongestLine, s.LinesOver128, s.Writes);
  std::printf("  own clear %s, last line ends with \"%s\"\n", s.OwnClear ? "yes" : "no",
              QuoteStreamBytes(s.LastLineEnd).c_str());
  std::printf("  rows scrolled %llu, drawn in column 80 %llu (%llu followed by a move right)\n",
              static_cast<unsigned long long>(s.RowsScrolled), static_cast<unsigned long long>(s.LastColumnCells),
              static_cast<unsigned long long>(s.LastColumnThenMoveRight));
  if (s.Pauses.empty()) std::printf("  pause none\n");
  for (const PauseRun& run : s.Pauses)
    std::printf("  pause %zu saves in %zu whole lines (lines %zu to %zu)\n", run.Saves, run.WholeLines, run.FirstLine,
                run.LastLine);
  std::printf("  short save runs %zu (%zu saves)\n", s.ShortSaveRuns, s.ShortRunSaves);
  std::printf("  joints: %zu row breaks, %zu moves up, %zu save and restore\n", s.RowBreakJoints, s.MoveUpJoints,
              s.SaveRestoreJoints);
  std::printf("  sequences split between two device writes %zu\n", s.SequencesAcrossWrites);
  std::printf("  cursor positions %llu, moves left %llu, cells drawn over with something else %llu\n",
              static_cast<unsigned long long>(s.Measure(StreamMeasure::CursorPositions)),
              static_cast<unsigned long long>(s.Measure(StreamMeasure::MovesLeft)),
              static_cast<unsigned long long>(s.Measure(StreamMeasure::CellsDrawnOver)));
  std::printf("  \"\\e[0m\\e[255D\" inside %llu, \"\\e[A\" on row 1 %llu, colour sequences with 39 %llu, with four "
              "parameters %llu\n",
              static_cast<unsigned long long>(s.Measure(StreamMeasure::ReturnsInside)),
              static_cast<unsigned long long>(s.Measure(StreamMeasure::UpOnFirstRow)),
              static_cast<unsigned long long>(s.Measure(StreamMeasure::LightGreyColours)),
              static_cast<unsigned long long>(s.Measure(StreamMeasure::FourParameterColours)));
  std::printf("  cursor at the end: column %d, row %d\n", s.EndColumn, s.EndRow);
}

}  // namespace

int main(int argc, char** argv) {
  std::string cataloguePath, builtInsPath, stampPath;
  bool strict = false, quiet = false;
  std::vector<std::string> inputs;
  for (int i = 1; i < argc; ++i) {
    std::string argument = argv[i];
    if (argument == "--catalogue" && i + 1 < argc) {
      cataloguePath = argv[++i];
    } else if (argument == "--builtins" && i + 1 < argc) {
      builtInsPath = argv[++i];
    } else if (argument == "--stamp" && i + 1 < argc) {
      stampPath = argv[++i];
    } else if (argument == "--strict") {
      strict = true;
    } else if (argument == "--quiet") {
      quiet = true;
    } else if (!argument.empty() && argument[0] == '-') {
      return Usage();
    } else {
      inputs.push_back(argument);
    }
  }
  if (inputs.empty()) return Usage();

  Catalogue catalogue;
  if (!cataloguePath.empty()) {
    catalogue = ReadCatalogue(cataloguePath);
    for (const std::string& error : catalogue.Errors) std::fprintf(stderr, "%s\n", error.c_str());
    if (!catalogue.Errors.empty()) return 1;
  }

  // Each stream is read once: the built-in facts compare a stream with the others given.
  std::vector<StreamSource> sources;
  for (const std::string& input : inputs) sources.push_back(ReadStreamFile(input));

  BuiltInCatalogue builtIns;
  std::map<std::string, std::vector<std::string>> streams;
  std::set<std::string> named;
  if (!builtInsPath.empty()) {
    builtIns = ReadBuiltInCatalogue(builtInsPath);
    for (const std::string& error : builtIns.Errors) std::fprintf(stderr, "%s\n", error.c_str());
    if (!builtIns.Errors.empty()) return 1;
    for (const StreamSource& source : sources) {
      streams[source.Name] = source.Lines;
      for (const std::string& name : builtIns.Named(source.Name)) named.insert(name);
    }
  }

  int failures = 0;
  bool setFailed = false;
  std::vector<NamedStatistics> set;
  for (size_t k = 0; k < inputs.size(); ++k) {
    const std::string& input = inputs[k];
    const StreamSource& source = sources[k];
    std::vector<std::string> errors, notes;
    for (const StreamProblem& problem : source.Errors) errors.push_back(FormatStreamProblem(input, problem));
    StreamFormatCheck format = CheckStreamFormat(source.Lines);
    for (const StreamProblem& problem : format.Errors) errors.push_back(FormatStreamProblem(input, problem));
    for (const StreamProblem& problem : format.Notes) notes.push_back(FormatStreamProblem(input, problem));
    StreamStatistics statistics = AnalyseStream(source.Lines);
    for (size_t line : statistics.LastColumnBeforeLineEnd)
      notes.push_back(input + ": line " + std::to_string(line) +
                      ": its last byte is drawn in column 80, so the line end adds an empty row");
    if (builtIns.Has(source.Name)) {
      for (const std::string& fault : CheckBuiltInStream(builtIns, source.Name, streams))
        errors.push_back(input + ": " + fault);
    } else if (!builtInsPath.empty() && cataloguePath.empty()) {
      if (named.count(source.Name) == 0) errors.push_back(input + ": " + source.Name + " is not in the built-in catalogue");
    } else if (!cataloguePath.empty()) {
      const CatalogueEntry* entry = catalogue.Find(source.Name);
      if (entry == nullptr) {
        errors.push_back(input + ": " + source.Name + " is not in the catalogue");
      } else {
        for (const std::string& fault : CatalogueFactFaults(*entry, statistics)) errors.push_back(input + ": " + fault);
        for (const StreamProblem& problem : statistics.FormFaults) errors.push_back(FormatStreamProblem(input, problem));
        for (const std::string& difference : CatalogueCountDifferences(*entry, statistics))
          (strict ? errors : notes).push_back(input + ": " + difference);
        for (const std::string& difference : CataloguePieceDifferences(catalogue, source.Name, source.Lines, statistics))
          (strict ? errors : notes).push_back(input + ": " + difference);
        set.push_back({source.Name, statistics});
      }
    }
    if (!quiet) PrintReport(source, statistics);
    if (!quiet)
      for (const std::string& note : notes) std::printf("  note: %s\n", note.c_str());
    for (const std::string& error : errors) std::fprintf(stderr, "%s\n", error.c_str());
    if (!errors.empty()) ++failures;
  }
  if (!cataloguePath.empty()) {
    // The whole set's counts, when the whole set is here.
    bool whole = true;
    for (const CatalogueEntry& entry : catalogue.Entries) {
      bool given = false;
      for (const NamedStatistics& stream : set) given = given || stream.Name == entry.Name;
      whole = whole && given;
    }
    std::vector<std::string> differences;
    if (whole) differences = CatalogueTotalDifferences(catalogue, set);
    for (const std::string& difference : differences)
      std::fprintf(strict ? stderr : stdout, "%s%s: %s\n", strict ? "" : "note: ", cataloguePath.c_str(),
                   difference.c_str());
    if (strict && !differences.empty()) setFailed = true;
  }
  if (setFailed) std::fprintf(stderr, "the whole set differs from the catalogue's totals\n");
  if (failures > 0) {
    std::fprintf(stderr, "%d stream%s break%s the format or differ%s from the catalogue\n", failures,
                 failures == 1 ? "" : "s", failures == 1 ? "s" : "", failures == 1 ? "s" : "");
    return 1;
  }
  if (setFailed) return 1;
  if (!stampPath.empty()) std::ofstream(stampPath).put('\n');
  return 0;
}
