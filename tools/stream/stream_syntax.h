// The animation stream format: what may stand in a line. Bytes: printable ASCII, 80h to FEh,
// the two triangles 10h and 11h, and ESC only as the start of a control sequence ESC [. The
// sequences: the cursor moves and positions, "\e[2J" in the first line, the colours with 1 to
// 4 parameters out of 0, 1, 30-37, 39, 40-47, and the cursor save and restore.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "tools/stream/stream_source.h"

struct StreamToken {
  enum class Kind {
    Text,        // one drawn byte
    Sequence,    // ESC [ parameters final
    Unfinished,  // ESC [ parameters at the end of the line, which the line end drops
    Malformed,   // ESC not followed by "[", or a sequence with a byte no sequence holds
  };
  Kind TokenKind = Kind::Text;
  size_t Line = 0;    // 1-based
  size_t Offset = 0;  // 1-based byte in the line
  std::string Bytes;  // as they stand in the line
  char Final = 0;
  std::vector<int> Parameters;  // -1 where one is omitted ("\e[;7H" gives -1, 7)

  bool Is(char final, const char* parameters = "") const;  // e.g. Is('s'), Is('J', "2")
  std::string ParameterText() const;  // the bytes between "[" and the final byte
};

// The tokens of one line (numbered lineNumber).
std::vector<StreamToken> TokeniseStreamLine(const std::string& line, size_t lineNumber);
std::vector<StreamToken> TokeniseStream(const std::vector<std::string>& lines);

// Every place where the lines break the format. An unfinished sequence at a line end is not an
// error: the line end drops it (one stream relies on that); it is a note.
struct StreamFormatCheck {
  std::vector<StreamProblem> Errors;
  std::vector<StreamProblem> Notes;
};
StreamFormatCheck CheckStreamFormat(const std::vector<std::string>& lines);
