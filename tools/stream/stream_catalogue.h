// The catalogue of the animation players' streams (content/streams/catalogue.txt): per stream
// the facts every version of it keeps (whether it clears the screen itself, how its last line
// ends) and the counts of the finished piece.
#pragma once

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

struct Catalogue {
  std::vector<CatalogueEntry> Entries;
  std::vector<std::string> Errors;
  const CatalogueEntry* Find(const std::string& name) const;
};

Catalogue ReadCatalogue(const std::string& path);

// The facts the stream breaks ("does not clear the screen itself"), and the counts in which it
// differs from the finished piece ("rows scrolled 12, the catalogue says 73").
std::vector<std::string> CatalogueFactFaults(const CatalogueEntry& entry, const StreamStatistics& statistics);
std::vector<std::string> CatalogueCountDifferences(const CatalogueEntry& entry, const StreamStatistics& statistics);
