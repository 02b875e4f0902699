/*
 * Turns a line-based text catalogue of expected figures for terminal streams into a Catalogue,
 * then compares those figures with measured StreamStatistics and the streams' own lines. Parsing
 * comes first: each line is dispatched on its first word, and a malformed one becomes a message in
 * Errors while the lines after it are still read. The comparison functions take the parsed result
 * and return their findings as text, so an empty list means that everything compared agreed. They
 * lean on limits the parser has already enforced, such as known measure names and line numbers
 * that start at 1, so a catalogue built in another way must keep the same limits.
 */
#include "tools/stream/stream_catalogue.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "tools/stream/stream_syntax.h"

// Searches in catalogue order, so with a duplicate name the earlier entry wins. The pointer refers
// into Entries and stays usable only while the catalogue lives and that list is left unchanged;
// nullptr means no such name.
const CatalogueEntry* Catalogue::Find(const std::string& name) const {
  for (const CatalogueEntry& entry : Entries)
    if (entry.Name == name) return &entry;
  return nullptr;
}

const CatalogueScreen* Catalogue::FindScreen(const std::string& name) const {
  for (const CatalogueScreen& screen : Screens)
    if (screen.Name == name) return &screen;
  return nullptr;
}

namespace {

// Accepts plain decimal digits only: no sign, no space, no empty word. The limit of 12 digits
// keeps the largest value at 999999999999, so the multiplication by ten cannot overflow 64 bits.
// On a failure at a later character, value already holds the digits before it, so use it only
// after true.
bool Number(const std::string& word, uint64_t& value) {
  if (word.empty() || word.size() > 12) return false;
  value = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  return true;
}

bool Size(const std::string& word, size_t& value) {
  uint64_t number = 0;
  if (!Number(word, number)) return false;
  value = static_cast<size_t>(number);
  return true;
}

// "155-220"
bool LineRange(const std::string& word, size_t& first, size_t& last) {
  size_t dash = word.find('-');
  return dash != std::string::npos && Size(word.substr(0, dash), first) && Size(word.substr(dash + 1), last) &&
         first >= 1 && last >= first;
}

const char* const StreamOnlyMeasures[] = {"longest", "shortest", "end-row"};
const char* const SetOnlyMeasures[] = {"streams", "own-clear", "end-255D", "scrolling-streams"};

// Measures known to StreamMeasureFromName are good for both a single stream and a total. The
// others belong to one side: "longest" is refused in a total line, and "streams" is refused in a
// count line.
bool KnownMeasure(const std::string& name, bool total) {
  StreamMeasure measure;
  if (StreamMeasureFromName(name, measure)) return true;
  if (total) return std::find(std::begin(SetOnlyMeasures), std::end(SetOnlyMeasures), name) != std::end(SetOnlyMeasures);
  return std::find(std::begin(StreamOnlyMeasures), std::end(StreamOnlyMeasures), name) != std::end(StreamOnlyMeasures);
}

// Holds the state of one parse: the path for messages, the current line number and the catalogue
// being filled. Parse moves the result out and never resets the line number, so each text needs
// its own parser.
class CatalogueParser {
 public:
  CatalogueParser(const std::string& path) : Path(path) {}

  Catalogue Parse(const std::string& text) {
    std::istringstream file(text);
    std::string line;
    while (std::getline(file, line)) {
      // Counted before comments and blank lines are dropped, so the numbers in messages match the
      // lines of the text.
      ++SourceLine;
      // A hash starts a comment anywhere in a line, even inside a word, so no name or value can
      // contain one.
      if (size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
      std::istringstream stream(line);
      std::vector<std::string> words;
      for (std::string word; stream >> word;) words.push_back(word);
      if (words.empty()) continue;
      if (words[0] == "count" || words[0] == "total") {
        ParseCount(words);
      } else if (words[0] == "pause") {
        ParsePause(words);
      } else if (words[0] == "cut") {
        ParseCut(words);
      } else if (words[0] == "screen") {
        ParseScreen(words);
      } else {
        // Any other first word is taken as the name of a stream. An entry therefore cannot be
        // named count, total, pause, cut or screen, and a misspelt keyword is reported as a
        // malformed entry.
        ParseEntry(words);
      }
    }
    return std::move(Result);
  }

 private:
  // Records the message and lets parsing go on. It returns void so that the callers can write
  // "return Fail(...)" and leave before they add a half-filled record.
  void Fail(const std::string& message) {
    Result.Errors.push_back(Path + ": line " + std::to_string(SourceLine) + ": " + message);
  }

  void ParseEntry(const std::vector<std::string>& words) {
    CatalogueEntry entry;
    entry.Name = words[0];
    // The word count is tested first, which makes the indexes up to 9 valid. Size writes into the
    // entry as the chain goes along, but the entry is stored only when the whole chain holds.
    bool good = words.size() == 10 && (words[1] == "yes" || words[1] == "no") &&
                (words[2] == "255D" || words[2] == "0m") && Size(words[3], entry.Lines) &&
                Size(words[4], entry.Bytes) && Size(words[5], entry.Longest) && Size(words[6], entry.RowsScrolled) &&
                Size(words[7], entry.LastColumnCells) && Size(words[8], entry.PauseSaves) &&
                Size(words[9], entry.PauseWholeLines);
    if (!good) {
      Fail("expected: name yes|no 255D|0m lines bytes longest scrolled col80 pause pauselines");
      return;
    }
    entry.OwnClear = words[1] == "yes";
    entry.LastLineEnd = words[2] == "255D" ? StreamClosingWithReturn : StreamClosing;
    Result.Entries.push_back(entry);
  }

  // count NAME [lines A-B] MEASURE VALUE[+]   or   total MEASURE VALUE[+]
  void ParseCount(const std::vector<std::string>& words) {
    bool total = words[0] == "total";
    CatalogueCount count;
    count.SourceLine = SourceLine;
    size_t next = 1;
    if (!total) {
      if (words.size() < 2) return Fail("expected: count NAME [lines A-B] MEASURE VALUE");
      count.Stream = words[next++];
      if (next + 1 < words.size() && words[next] == "lines") {
        if (!LineRange(words[next + 1], count.FirstLine, count.LastLine))
          return Fail("a range of lines is FIRST-LAST, from line 1 on");
        next += 2;
      }
    }
    if (words.size() != next + 2)
      return Fail(total ? "expected: total MEASURE VALUE" : "expected: count NAME [lines A-B] MEASURE VALUE");
    count.Measure = words[next];
    if (!KnownMeasure(count.Measure, total)) return Fail("no such measure: " + count.Measure);
    std::string value = words[next + 1];
    // "80+" becomes the value 80 with AtLeast set. A lone "+" leaves an empty word, which Number
    // refuses.
    if (!value.empty() && value.back() == '+') {
      count.AtLeast = true;
      value.pop_back();
    }
    if (!Number(value, count.Value)) return Fail("a value is a number, or a number and \"+\" for the least");
    Result.Counts.push_back(count);
  }

  void ParsePause(const std::vector<std::string>& words) {
    CataloguePause pause;
    pause.SourceLine = SourceLine;
    bool good = words.size() == 7 && Size(words[2], pause.FirstLine) && Size(words[3], pause.FirstSaves) &&
                LineRange(words[4], pause.FirstWholeLine, pause.LastWholeLine) && Size(words[5], pause.LastLine) &&
                Size(words[6], pause.LastSaves);
    if (!good) return Fail("expected: pause NAME LINE SAVES FIRST-LAST LINE SAVES");
    pause.Stream = words[1];
    // The three parts must touch: "pause NAME 10 3 11-14 15 2" passes because 11 is 10 + 1 and 15
    // is 14 + 1. Since LineRange refuses an empty range, a pause has at least one whole line.
    if (pause.FirstWholeLine != pause.FirstLine + 1 || pause.LastLine != pause.LastWholeLine + 1)
      return Fail("the whole lines of a pause lie between its first line and its last");
    Result.Pauses.push_back(pause);
  }

  void ParseCut(const std::vector<std::string>& words) {
    CatalogueCut cut;
    cut.SourceLine = SourceLine;
    if (words.size() != 5 || !Size(words[2], cut.Line) || !Size(words[3], cut.Bytes) || cut.Line == 0)
      return Fail("expected: cut NAME LINE BYTES PARAMETERS");
    cut.Stream = words[1];
    cut.Parameters = words[4];
    Result.Cuts.push_back(cut);
  }

  void ParseScreen(const std::vector<std::string>& words) {
    CatalogueScreen screen;
    if (words.size() != 4 || !Size(words[2], screen.Bytes) || !Size(words[3], screen.CellsWritten))
      return Fail("expected: screen NAME BYTES CELLS");
    screen.Name = words[1];
    Result.Screens.push_back(screen);
  }

  std::string Path;
  Catalogue Result;
  int SourceLine = 0;
};

std::string Describe(const CatalogueCount& count) {
  std::string text = count.Measure;
  if (count.FirstLine != 1 || count.LastLine != 0)
    text += " of lines " + std::to_string(count.FirstLine) + " to " +
            (count.LastLine == 0 ? std::string("the end") : std::to_string(count.LastLine));
  return text;
}

// Adds a message only on disagreement. With AtLeast set, any actual value from the stated one
// upwards passes; otherwise the two must be equal.
void Compare(std::vector<std::string>& differences, const CatalogueCount& count, uint64_t actual) {
  bool good = count.AtLeast ? actual >= count.Value : actual == count.Value;
  if (good) return;
  differences.push_back(Describe(count) + " " + std::to_string(actual) + ", the catalogue says " +
                        (count.AtLeast ? "at least " : "") + std::to_string(count.Value));
}

std::string Repeat(const std::string& piece, size_t times) {
  std::string text;
  for (size_t i = 0; i < times; ++i) text += piece;
  return text;
}

}  // namespace

Catalogue ParseCatalogue(const std::string& text, const std::string& path) { return CatalogueParser(path).Parse(text); }

Catalogue ReadCatalogue(const std::string& path) {
  std::ifstream file(path);
  // A file that cannot be opened gives a catalogue with nothing but an error, so the failure shows
  // only in Errors and not in the return itself.
  if (!file) {
    Catalogue catalogue;
    catalogue.Errors.push_back(path + ": cannot be read");
    return catalogue;
  }
  std::ostringstream text;
  text << file.rdbuf();
  return ParseCatalogue(text.str(), path);
}

// The clear is checked in both directions: a stream that clears the screen although its entry says
// "no" is as much a fault as one that should clear it and does not.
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
  // The entry states its pause figures for the stream as a whole, so the runs are summed first.
  // Two runs with 3 and 4 saves are compared as 7.
  size_t saves = 0, wholeLines = 0;
  for (const PauseRun& run : statistics.Pauses) {
    saves += run.Saves;
    wholeLines += run.WholeLines;
  }
  compare("pause saves", saves, entry.PauseSaves);
  compare("whole pause lines", wholeLines, entry.PauseWholeLines);
  return differences;
}

std::vector<std::string> CataloguePieceDifferences(const Catalogue& catalogue, const std::string& name,
                                                   const std::vector<std::string>& lines,
                                                   const StreamStatistics& statistics) {
  std::vector<std::string> differences;
  for (const CatalogueCount& count : catalogue.Counts) {
    if (count.Stream != name) continue;
    size_t last = count.LastLine == 0 ? lines.size() : count.LastLine;
    // A range that runs past the stream is reported instead of measured, which also keeps the
    // iterators built from last within lines.
    if (last > lines.size()) {
      differences.push_back(Describe(count) + ": the stream has only " + std::to_string(lines.size()) + " lines");
      continue;
    }
    StreamMeasure measure;
    if (StreamMeasureFromName(count.Measure, measure)) {
      Compare(differences, count, statistics.Measure(measure, count.FirstLine, last));
    } else if (count.Measure == "end-row") {
      Compare(differences, count, static_cast<uint64_t>(statistics.EndRow));
    } else {
      auto first = lines.begin() + static_cast<long>(count.FirstLine - 1), end = lines.begin() + static_cast<long>(last);
      auto shorter = [](const std::string& a, const std::string& b) { return a.size() < b.size(); };
      // With no lines at all, both searches would return the end iterator, which must not be
      // dereferenced. Such a stream gets no message from these two measures.
      if (first < end)
        Compare(differences, count,
                count.Measure == "longest" ? std::max_element(first, end, shorter)->size()
                                           : std::min_element(first, end, shorter)->size());
    }
  }
  const std::string save = "\x1b[s", up = "\x1b[A";
  for (const CataloguePause& pause : catalogue.Pauses) {
    if (pause.Stream != name) continue;
    std::string where = "the pause of lines " + std::to_string(pause.FirstLine) + " to " + std::to_string(pause.LastLine);
    bool found = false;
    for (const PauseRun& run : statistics.Pauses)
      found = found || (run.FirstLine == pause.FirstLine && run.LastLine == pause.LastLine &&
                        run.FirstSaves == pause.FirstSaves && run.LastSaves == pause.LastSaves &&
                        run.WholeLines == pause.LastWholeLine - pause.FirstWholeLine + 1);
    // The figures are then confirmed in the bytes themselves: the first line must end with its
    // saves followed by a cursor up, and the last line must start with its saves. The earlier
    // operands guard the indexing, so their order matters.
    found = found && pause.LastLine <= lines.size() &&
            lines[pause.FirstLine - 1].ends_with(Repeat(save, pause.FirstSaves) + up) &&
            lines[pause.LastLine - 1].starts_with(Repeat(save, pause.LastSaves));
    if (!found) {
      std::string actual = "none";
      if (!statistics.Pauses.empty()) {
        // Only the first measured run is quoted, as a hint, even if the stream has several.
        const PauseRun& run = statistics.Pauses.front();
        actual = std::to_string(run.FirstSaves) + " saves at the end of line " + std::to_string(run.FirstLine) + ", " +
                 std::to_string(run.WholeLines) + " whole lines, " + std::to_string(run.LastSaves) +
                 " at the start of line " + std::to_string(run.LastLine);
      }
      differences.push_back(where + " (" + std::to_string(pause.FirstSaves) + " saves at the end of line " +
                            std::to_string(pause.FirstLine) + ", " + std::to_string(pause.LastSaves) +
                            " at the start of line " + std::to_string(pause.LastLine) + ") is not there: " + actual);
    }
  }
  for (const CatalogueCut& cut : catalogue.Cuts) {
    if (cut.Stream != name) continue;
    std::string fragment = "\x1b[" + cut.Parameters;
    std::string where = "line " + std::to_string(cut.Line);
    if (cut.Line >= lines.size()) {
      differences.push_back(where + " is to end inside \"" + QuoteStreamBytes(fragment) +
                            "\" and have a line after it; the stream has " + std::to_string(lines.size()));
      continue;
    }
    const std::string& line = lines[cut.Line - 1];
    std::vector<StreamToken> tokens = TokeniseStreamLine(line, cut.Line);
    // The unfinished token must equal the fragment exactly, so a line that breaks off one
    // parameter character earlier or later is also reported.
    bool ends = !tokens.empty() && tokens.back().TokenKind == StreamToken::Kind::Unfinished &&
                tokens.back().Bytes == fragment;
    if (!ends) differences.push_back(where + " does not end inside \"" + QuoteStreamBytes(fragment) + "\"");
    if (line.size() != cut.Bytes)
      differences.push_back(where + " has " + std::to_string(line.size()) + " bytes, the catalogue says " +
                            std::to_string(cut.Bytes));
    // Index cut.Line is the following line, since the cut line itself sits at cut.Line - 1. It
    // must open with a cursor up and then a sequence with the final byte C.
    std::vector<StreamToken> next = TokeniseStreamLine(lines[cut.Line], cut.Line + 1);
    if (next.size() < 2 || !next[0].Is('A') || next[1].TokenKind != StreamToken::Kind::Sequence || next[1].Final != 'C')
      differences.push_back("line " + std::to_string(cut.Line + 1) + " does not begin with \"\\e[A\" and a move right");
  }
  return differences;
}

std::vector<std::string> CatalogueTotalDifferences(const Catalogue& catalogue,
                                                   const std::vector<NamedStatistics>& streams) {
  std::vector<std::string> differences;
  for (const CatalogueCount& count : catalogue.Counts) {
    if (!count.Stream.empty()) continue;
    uint64_t total = 0;
    StreamMeasure measure;
    // When this is false, measure holds nothing usable and the name is one of SetOnlyMeasures.
    // Each name in that list needs its own branch below; one without a branch would leave the
    // total at 0.
    bool perLine = StreamMeasureFromName(count.Measure, measure);
    for (const NamedStatistics& stream : streams) {
      const StreamStatistics& s = stream.Statistics;
      if (perLine) total += s.Measure(measure);
      else if (count.Measure == "streams") total += 1;
      else if (count.Measure == "own-clear") total += s.OwnClear ? 1 : 0;
      else if (count.Measure == "end-255D") total += s.LastLineEnd == StreamClosingWithReturn ? 1 : 0;
      else if (count.Measure == "scrolling-streams") total += s.RowsScrolled > 0 ? 1 : 0;
    }
    // Compare writes into a temporary list so that its message, if there is one, can be given the
    // "in all: " prefix that sets totals apart from the counts of a single stream.
    std::vector<std::string> one;
    Compare(one, count, total);
    for (const std::string& difference : one) differences.push_back("in all: " + difference);
  }
  return differences;
}
