// The source form of a picture for the stream generator (an .art file, or a .pic file read as a
// picture of 25 rows; the format is described at the top of art_source.cpp and in
// content/README.md) and its reader.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int ArtColumns = 80;
inline constexpr int ArtRowLimit = 400;

struct ArtCell {
  uint8_t Character = ' ';
  uint8_t Attribute = 0x07;
  bool Drawn = false;  // false: the cell keeps what the screen holds there
};

struct ArtPicture {
  std::string Name;
  std::string Path;
  int Rows = 0;
  std::vector<ArtCell> Cells;  // Rows x 80, row by row

  // row 1..Rows, column 1..80
  const ArtCell& At(int row, int column) const { return Cells[(row - 1) * ArtColumns + column - 1]; }
  ArtCell& At(int row, int column) { return Cells[(row - 1) * ArtColumns + column - 1]; }
};

// One fault of a source: Row and Column (1-based) place it in the picture when it lies in a
// layer; otherwise Line names the line of the file and Row is 0.
struct ArtError {
  std::string Path;
  int Row = 0;
  int Column = 0;
  int Line = 0;
  std::string Message;
};

// "path:row:column: message" in a layer, "path: line N: message" in the head.
std::string FormatArtError(const ArtError& error);

struct ArtReadResult {
  ArtPicture Content;
  std::vector<ArtError> Errors;  // in the order of the file; the picture is good when empty
};

ArtReadResult ReadArtSource(std::string_view text, const std::string& path);
ArtReadResult ReadArtFile(const std::string& path);
