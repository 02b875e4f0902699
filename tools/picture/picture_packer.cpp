/*
 * Packs the drawn cells of a picture into colour codes, runs and plain characters, and separately
 * checks such bytes. Packer walks the rows from left to right, groups neighbouring equal cells and
 * hands each group to EmitRun, which sets colours through SetAttribute before it writes
 * characters. The last colours written carry over from one run to the next, across row ends too.
 * CheckPackedShape shares no state with Packer and can judge bytes from elsewhere.
 */
#include "tools/picture/picture_packer.h"

#include <algorithm>
#include <stdexcept>

#include "common/packed_screen.h"

namespace {

constexpr int LongestRun = 256;

class Packer {
 public:
  explicit Packer(const Picture& picture) : Source(picture) {}

  std::vector<uint8_t> Pack() {
    StartColours();
    for (int row = 0; row < ScreenTextRows; ++row) {
      const VideoCell* cells = &Source.Cells[row * ScreenColumns];
      int drawn = Source.DrawnColumns[row];
      int column = 0;
      while (column < drawn) {
        int end = column + 1;
        while (end < drawn && cells[end].Character == cells[column].Character &&
               cells[end].Attribute == cells[column].Attribute)
          ++end;
        EmitRun(cells[column], end - column);
        column = end;
      }
      // Rows with nothing drawn get their code too, since CheckPackedShape wants exactly 25.
      Bytes.push_back(PackedNextRow);
    }
    return std::move(Bytes);
  }

 private:
  // The shape wants both colours set before anything else; the first drawn cell's colours save
  // a change at once.
  void StartColours() {
    // Stays in use when no row has a drawn cell: text colour 7 on background 0.
    uint8_t attribute = 0x07;
    for (int row = 0; row < ScreenTextRows; ++row)
      if (Source.DrawnColumns[row] > 0) {
        attribute = Source.Cells[row * ScreenColumns].Attribute;
        break;
      }
    CheckAttribute(attribute);
    Bytes.push_back(attribute & 0x0F);
    Bytes.push_back(static_cast<uint8_t>(PackedBackgroundBase + (attribute >> 4)));
    // Remembering these colours keeps the first SetAttribute from writing them again.
    Attribute = attribute;
  }

  static void CheckAttribute(uint8_t attribute) {
    if (attribute & 0x80) throw std::invalid_argument("a cell with the blink bit cannot be packed");
  }

  void SetAttribute(uint8_t attribute) {
    CheckAttribute(attribute);
    // Each half is compared on its own: going from 1Fh to 1Eh writes only the byte 0Eh.
    if ((attribute & 0x0F) != (Attribute & 0x0F)) Bytes.push_back(attribute & 0x0F);
    if ((attribute & 0x70) != (Attribute & 0x70))
      Bytes.push_back(static_cast<uint8_t>(PackedBackgroundBase + (attribute >> 4)));
    Attribute = attribute;
  }

  // A run of count equal cells. Blanks pack from three on (two bytes for up to 256), other
  // characters from four on (three bytes); characters below 32 can only be drawn as a run.
  void EmitRun(VideoCell cell, int count) {
    SetAttribute(cell.Attribute);
    bool blank = cell.Character == ' ';
    bool control = cell.Character < 32;
    // Five 'A's become three bytes, the run code, 4 and 'A'; three 'A's stay plain because a run
    // would save nothing.
    int worthwhile = blank ? 3 : 4;
    while (count > 0) {
      int piece = std::min(count, LongestRun);
      if (control || piece >= worthwhile) {
        if (blank) {
          Bytes.push_back(PackedBlankRun);
        } else {
          Bytes.push_back(PackedCharacterRun);
        }
        // A piece is at least 1, so the count less one is stored and 256 fits a byte as 255;
        // CheckPackedShape adds the one back.
        Bytes.push_back(static_cast<uint8_t>(piece - 1));
        if (!blank) Bytes.push_back(cell.Character);
      } else {
        Bytes.insert(Bytes.end(), static_cast<size_t>(piece), cell.Character);
      }
      count -= piece;
    }
  }

  const Picture& Source;
  std::vector<uint8_t> Bytes;
  uint8_t Attribute = 0;
};

}  // namespace

std::vector<uint8_t> PackPicture(const Picture& picture) { return Packer(picture).Pack(); }

std::optional<std::string> CheckPackedShape(std::span<const uint8_t> bytes) {
  if (bytes.size() > 65535) return "longer than 65535 bytes";
  // The two colours may come in either order, but two of the same kind are refused.
  if (bytes.size() < 2 || bytes[0] >= PackedNextRow || bytes[1] >= PackedNextRow ||
      (bytes[0] < PackedBackgroundBase) == (bytes[1] < PackedBackgroundBase))
    return "does not begin by setting a text colour and a background";
  int rows = 0;
  int cells = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    uint8_t code = bytes[i];
    std::string at = " at byte " + std::to_string(i);
    // Tested before the code is looked at, so any byte after the end of the 25th row is refused.
    if (rows == ScreenTextRows) return "draws past the 25th row" + at;
    if (code >= 32) {
      ++cells;
    } else if (code == PackedNextRow) {
      ++rows;
      cells = 0;
    } else if (code == PackedBlankRun) {
      if (i + 1 >= bytes.size()) return "a blank run is cut off" + at;
      cells += bytes[++i] + 1;
    } else if (code == PackedCharacterRun) {
      if (i + 2 >= bytes.size()) return "a character run is cut off" + at;
      cells += bytes[i + 1] + 1;
      if (bytes[i + 2] < 32) return "a run of a character below 32" + at;
      i += 2;
    } else if (code == PackedBlinkToggle) {
      return "a blink code" + at;
    } else if (code > PackedBlinkToggle) {
      return "code " + std::to_string(code) + at;
    }
    // A row of exactly 80 cells passes; a run of 3 after 78 cells makes 81 and fails at that run.
    if (cells > ScreenColumns) return "row " + std::to_string(rows + 1) + " is over 80 cells" + at;
  }
  if (rows != ScreenTextRows) return std::to_string(rows) + " rows ended; a screen has 25";
  return std::nullopt;
}
