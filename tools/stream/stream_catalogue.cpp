/*
 * Reads the catalogue of streams from a text file and compares a stream's measured statistics with
 * its entry. A malformed line leaves a message in Errors and reading goes on, so callers look at
 * Errors before they rely on Entries. The comparison comes in two halves, facts and counts, each
 * returning an empty list on agreement, so that a caller can weigh them differently.
 */
#include "tools/stream/stream_catalogue.h"

#include <fstream>
#include <sstream>

// Null if the name is absent; of entries with the same name the first wins. The pointer leads into
// Entries, so it must not outlive a change to them.
const CatalogueEntry* Catalogue::Find(const std::string& name) const {
  for (const CatalogueEntry& entry : Entries)
    if (entry.Name == name) return &entry;
  return nullptr;
}

Catalogue ReadCatalogue(const std::string& path) {
  Catalogue catalogue;
  std::ifstream file(path);
  if (!file) {
    catalogue.Errors.push_back(path + ": cannot be read");
    return catalogue;
  }
  std::string line;
  int number = 0;
  while (std::getline(file, line)) {
    // Counted before blank and comment lines are skipped, so that messages give the line's place
    // in the file.
    ++number;
    if (size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    std::istringstream words(line);
    std::string name, clear, end;
    if (!(words >> name)) continue;
    CatalogueEntry entry;
    entry.Name = name;
    words >> clear >> end >> entry.Lines >> entry.Bytes >> entry.Longest >> entry.RowsScrolled >>
        entry.LastColumnCells >> entry.PauseSaves >> entry.PauseWholeLines;
    std::string extra;
    // The stream state is tested before the read of an extra word, because on a good line that
    // read fails at the end: ten words pass, nine or eleven do not.
    if (!words || (clear != "yes" && clear != "no") || (end != "255D" && end != "0m") || (words >> extra)) {
      catalogue.Errors.push_back(path + ": line " + std::to_string(number) +
                                 ": expected: name yes|no 255D|0m lines bytes longest scrolled col80 pause pauselines");
      continue;
    }
    entry.OwnClear = clear == "yes";
    entry.LastLineEnd = end == "255D" ? StreamClosingWithReturn : StreamClosing;
    catalogue.Entries.push_back(entry);
  }
  return catalogue;
}

std::vector<std::string> CatalogueFactFaults(const CatalogueEntry& entry, const StreamStatistics& statistics) {
  std::vector<std::string> faults;
  if (entry.OwnClear && !statistics.OwnClear) faults.push_back("its first line must begin with \"\\e[40m\\e[2J\"");
  if (!entry.OwnClear && statistics.OwnClear) faults.push_back("it must not clear the screen itself");
  if (statistics.LastLineEnd != entry.LastLineEnd)
    faults.push_back("its last line must end with \"" + QuoteStreamBytes(entry.LastLineEnd) + "\"");
  return faults;
}

std::vector<std::string> CatalogueCountDifferences(const CatalogueEntry& entry, const StreamStatistics& statistics) {
  std::vector<std::string> differences;
  auto compare = [&](const char* what, size_t actual, size_t wanted) {
    if (actual != wanted)
      differences.push_back(std::string(what) + " " + std::to_string(actual) + ", the catalogue says " +
                            std::to_string(wanted));
  };
  compare("lines", statistics.Lines, entry.Lines);
  compare("bytes", statistics.Bytes, entry.Bytes);
  compare("longest line", statistics.Longest, entry.Longest);
  compare("rows scrolled", statistics.RowsScrolled, entry.RowsScrolled);
  compare("drawn in column 80", statistics.LastColumnCells, entry.LastColumnCells);
  // The entry holds totals over all pauses: runs of 60 and 50 saves compare as 110.
  size_t saves = 0, wholeLines = 0;
  for (const PauseRun& run : statistics.Pauses) {
    saves += run.Saves;
    wholeLines += run.WholeLines;
  }
  compare("pause saves", saves, entry.PauseSaves);
  compare("whole pause lines", wholeLines, entry.PauseWholeLines);
  return differences;
}
