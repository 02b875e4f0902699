// Any ANSI file as the DOS console shows it when TYPE writes it out, and the screen it leaves,
// with every row scrolled off above it, as text: the preview's way of reading art that is not a
// stream of ours, and of checking a piece without looking at it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "tools/stream/stream_playback.h"

// The bytes TYPE would write: the file cut at its first ^Z (1Ah, the DOS end of a text file). A
// SAUCE record at the file's end (the 128-byte "SAUCE" trailer and its "COMNT" block) is left
// out also when no ^Z stands before it, as art tools write it there for themselves.
struct TypedAnsFile {
  std::string Bytes;
  bool CutAtEndOfFile = false;  // a ^Z was found
  bool SauceLeftOut = false;
};
TypedAnsFile TypedBytesOfAnsFile(const std::string& file);

// A screen played from power-on (blank, light grey on black, the cursor at the top left) that
// keeps every row that scrolls off its top.
class ScrollbackScreen {
 public:
  void Play(const uint8_t* bytes, size_t count);
  const VideoCell* Cells() const { return Shown.Cells(); }
  const AnsiScreen& Screen() const { return Shown.Screen(); }
  const std::vector<VideoCell>& ScrolledOff() const { return Scrolled; }  // whole rows, oldest first

 private:
  StreamScreen Shown;
  std::vector<VideoCell> Scrolled;
};

// The rows scrolled off and then the screen's 25: a head line, the characters a row a line (CP437
// as UTF-8), a second head line, the attributes a row a line in hex (two digits a cell).
std::string ScrollbackDump(const ScrollbackScreen& screen, const std::string& name);
