/*
 * Sorts a list of source paths into record order and joins the converted records into one block of
 * bytes. NumberRecordSources gives each path the slot its name asks for, and BuildRecordFile then
 * walks the slots, not the paths, so the order of the arguments does not affect the order of the
 * records. Faults from both steps gather in one list, and a single fault withholds the bytes.
 */
#include "tools/records/record_file.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

int ArticlePageRows(int /*record*/) { return 17; }

// The result is the least number of lines the record's source must have, so moving a record
// between the cases changes which sources are accepted.
int ReviewPageRows(int record) {
  switch (record) {
    case 2: case 4: case 6: case 12: case 13: case 14: case 16: case 17: case 18:
      return 13;  // NEWKRV's reviews
    default:
      return 14;  // KRVVIEW's
  }
}

std::string TwoDigits(int number) { return (number < 10 ? "0" : "") + std::to_string(number); }

}  // namespace

const RecordFileLayout ArticlesLayout{28, ArticlePageRows};
const RecordFileLayout ReviewsLayout{19, ReviewPageRows};

int RecordNumberOfName(const std::string& path) {
  std::string name = std::filesystem::path(path).filename().string();
  const std::string suffix = ".txt";
  // The shortest name that passes has eight characters, as in "07-a.txt". Testing the length first
  // keeps the subtraction and the indexing below within the name.
  if (name.size() < 3 + 1 + suffix.size()) return -1;
  if (name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) return -1;
  if (!std::isdigit(static_cast<unsigned char>(name[0])) || !std::isdigit(static_cast<unsigned char>(name[1]))) return -1;
  if (name[2] != '-') return -1;
  return (name[0] - '0') * 10 + (name[1] - '0');
}

std::vector<RecordError> NumberRecordSources(const std::vector<std::string>& paths, const RecordFileLayout& layout,
                                             std::vector<std::string>& byNumber) {
  std::vector<RecordError> errors;
  byNumber.assign(static_cast<size_t>(layout.RecordCount), std::string());
  for (const std::string& path : paths) {
    int number = RecordNumberOfName(path);
    if (number < 0) {
      errors.push_back({path, 0, "the name must be NN-slug.txt, NN the two-digit record number"});
      continue;
    }
    if (number >= layout.RecordCount) {
      errors.push_back({path, 0, "record " + TwoDigits(number) + " is past the file's last record, " +
                                     TwoDigits(layout.RecordCount - 1)});
      continue;
    }
    std::string& slot = byNumber[static_cast<size_t>(number)];
    // An empty slot means the number is still free. The first source keeps it, and a later one is
    // only reported.
    if (!slot.empty()) {
      errors.push_back({path, 0, "a second source of record " + TwoDigits(number) + ", beside " + slot});
      continue;
    }
    slot = path;
  }
  // A missing record has no path of its own, so its fault is reported against the folder of the
  // first source.
  std::string folder = paths.empty() ? std::string("the sources")
                                     : std::filesystem::path(paths.front()).parent_path().string();
  for (int number = 0; number < layout.RecordCount; ++number) {
    // A misnamed source can lead to two faults: one for its name and one for the record it leaves
    // unfilled.
    if (byNumber[static_cast<size_t>(number)].empty())
      errors.push_back({folder, 0, "no source of record " + TwoDigits(number) + " (a file " + TwoDigits(number) +
                                       "-slug.txt)"});
  }
  return errors;
}

std::vector<RecordError> BuildRecordFile(const std::vector<std::string>& paths, const RecordFileLayout& layout,
                                         std::string& bytes) {
  bytes.clear();
  std::vector<std::string> byNumber;
  std::vector<RecordError> errors = NumberRecordSources(paths, layout, byNumber);
  std::string file;
  for (int number = 0; number < layout.RecordCount; ++number) {
    const std::string& path = byNumber[static_cast<size_t>(number)];
    // NumberRecordSources has already reported this gap. The loop goes on so that one run shows
    // the faults of the other sources too.
    if (path.empty()) continue;
    std::ifstream input(path, std::ios::binary);
    if (!input) {
      errors.push_back({path, 0, "cannot be read"});
      continue;
    }
    std::stringstream text;
    text << input.rdbuf();
    RecordReadResult read = ReadRecordSource(text.str(), path, layout.PageRowsOf(number));
    errors.insert(errors.end(), read.Errors.begin(), read.Errors.end());
    // The record's memory image is the file format, so a change to the layout of TextRecord
    // changes the file. With no gaps, record n starts at n * TextRecordSize.
    file.append(reinterpret_cast<const char*>(read.Record.get()), TextRecordSize);
  }
  if (errors.empty()) bytes = std::move(file);
  return errors;
}
