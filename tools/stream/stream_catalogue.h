// The catalogue of the animation players' streams (content/streams/catalogue.txt): per stream
// the facts every version of it keeps (whether it clears the screen itself, how its last line
// ends) and the counts of the finished piece; besides the rows, counts of particular pieces and
// parts of them, the places of the long pauses and of the cut line, the counts of the whole set,
// and VUNO2's two packed screens.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/stream/stream_playback.h"

struct CatalogueEntry {
  std::string Name;
  bool OwnClear = false;
  std::string LastLineEnd;  // StreamClosingWithReturn or StreamClosing
  size_t Lines = 0;
  size_t Bytes = 0;
  size_t Longest = 0;
  size_t RowsScrolled = 0;
  size_t LastColumnCells = 0;
  size_t PauseSaves = 0;
  size_t PauseWholeLines = 0;
};

// "count Vuno6Anim2 lines 1-259 save-restores 84": a measure of one stream, or of some of its
// lines; "total moves-up 2381": a measure summed over the whole set. Besides the measures of
// StreamMeasure, "longest" and "shortest" (the longest and shortest line) and "end-row" (the
// cursor's row after the last line end) for one stream, and "streams", "own-clear",
// "end-255D" and "scrolling-streams" (how many streams do so) for the set. A value written
// "250+" is the least the measure may be.
struct CatalogueCount {
  std::string Stream;  // empty for a total
  size_t FirstLine = 1;
  size_t LastLine = 0;  // 0: to the end
  std::string Measure;
  uint64_t Value = 0;
  bool AtLeast = false;
  int SourceLine = 0;
};

// "pause Vuno6Anim1 154 10 155-220 221 6": the stream's one long pause begins with 10 saves at
// the end of line 154, fills the whole lines 155 to 220 and ends with 6 saves at the start of
// line 221.
struct CataloguePause {
  std::string Stream;
  size_t FirstLine = 0;
  size_t FirstSaves = 0;
  size_t FirstWholeLine = 0;
  size_t LastWholeLine = 0;
  size_t LastLine = 0;
  size_t LastSaves = 0;
  int SourceLine = 0;
};

// "cut Vuno10Anim3 152 80 34": line 152, of 80 bytes, ends inside "\e[34" (no final letter),
// and the next line begins with a move up and a move right.
struct CatalogueCut {
  std::string Stream;
  size_t Line = 0;
  size_t Bytes = 0;
  std::string Parameters;
  int SourceLine = 0;
};

// "screen Vuno2Screen2 1408 1618": a packed screen's length in bytes and the cells it writes.
struct CatalogueScreen {
  std::string Name;
  size_t Bytes = 0;
  size_t CellsWritten = 0;
};

struct Catalogue {
  std::vector<CatalogueEntry> Entries;
  std::vector<CatalogueCount> Counts;  // of streams and totals
  std::vector<CataloguePause> Pauses;
  std::vector<CatalogueCut> Cuts;
  std::vector<CatalogueScreen> Screens;
  std::vector<std::string> Errors;
  const CatalogueEntry* Find(const std::string& name) const;
  const CatalogueScreen* FindScreen(const std::string& name) const;
};

Catalogue ReadCatalogue(const std::string& path);
Catalogue ParseCatalogue(const std::string& text, const std::string& path);

// The facts the stream breaks ("does not clear the screen itself"), and the counts in which it
// differs from the finished piece ("rows scrolled 12, the catalogue says 73").
std::vector<std::string> CatalogueFactFaults(const CatalogueEntry& entry, const StreamStatistics& statistics);
std::vector<std::string> CatalogueCountDifferences(const CatalogueEntry& entry, const StreamStatistics& statistics);
// The differences from the catalogue's counts, pauses and cut lines of this one stream.
std::vector<std::string> CataloguePieceDifferences(const Catalogue& catalogue, const std::string& name,
                                                   const std::vector<std::string>& lines,
                                                   const StreamStatistics& statistics);

struct NamedStatistics {
  std::string Name;
  StreamStatistics Statistics;
};
// The differences from the totals of the whole set; the streams are every stream of the set.
std::vector<std::string> CatalogueTotalDifferences(const Catalogue& catalogue,
                                                   const std::vector<NamedStatistics>& streams);
