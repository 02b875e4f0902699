// Lengthening the finished lines of a stream without changing what they draw: a move without a
// count takes the count 1 ("\e[C" as "\e[1C"), a position the row or column it leaves out
// ("\e[H" as "\e[1H", "\e[5H" as "\e[5;1H"), a colour sequence the repeat of its last parameter
// ("\e[1;34m" as "\e[1;34;34m"). So a stream can be brought to a length of bytes exactly, and
// one of its lines to a length, where the pictures give it no blank cells to pad with.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct LineFill {
  size_t Bytes = 0;    // bytes to add in all
  size_t Longest = 0;  // when not 0: one line is brought to this length first (its bytes count)
};

// widths: each line's width, which no line may pass. The bytes go to the lines in their order,
// as many in each as it has room for; the moves that join lines ("\e[A" at a line's end or
// start) are left as they are. False, with the reason, when they cannot all be placed.
bool FillLines(std::vector<std::string>& lines, const std::vector<size_t>& widths, const LineFill& fill,
               std::string& error);
