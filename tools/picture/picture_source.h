// The source form of a full-screen picture (a .pic file; the format is described at the top of
// picture_source.cpp and in content/README.md) and its reader.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine/machine_block.h"

// A picture as its source gives it: the cells of every row up to the end of its colour line are
// drawn, the rest of the row is not.
struct Picture {
  std::string Name;
  std::string Path;
  int NameLine = 0;  // the line of the file that names it
  std::array<VideoCell, ScreenCells> Cells{};
  std::array<uint8_t, ScreenTextRows> DrawnColumns{};  // cells drawn from the row's start
};

// One fault of a source. Row and Column (1-based) place it on the screen when it lies in the
// glyph or colour layer; otherwise Line names the line of the file and Row is 0.
struct PictureError {
  std::string Path;
  int Row = 0;
  int Column = 0;
  int Line = 0;
  std::string Message;
};

// "path:row:column: message" for a fault on the screen, "path: line N: message" otherwise.
std::string FormatPictureError(const PictureError& error);

struct PictureReadResult {
  Picture Content;
  std::vector<PictureError> Errors;  // in the order of the file; the picture is good when empty
};

// Reads one source from its text; path is used for the messages only.
PictureReadResult ReadPictureSource(std::string_view text, const std::string& path);

// Reads one source from a file.
PictureReadResult ReadPictureFile(const std::string& path);

// The faults of a group of pictures that end up side by side in one program: names used twice.
std::vector<PictureError> CheckPictureGroup(const std::vector<Picture>& pictures);
