/*
 * Cuts an ANSI file down to the bytes to show, plays bytes on a screen model while keeping the
 * rows that leave it, and prints the result as text. The cut bytes can go to Play, whose screen
 * and kept rows carry on from call to call. The dump then reads the kept rows and the screen as
 * one tall picture.
 */
#include "tools/stream/typed_ans_file.h"

#include <cstdio>
#include <cstring>

#include "platform/cp437/cp437.h"

namespace {

constexpr char EndOfFile = '\x1A';
constexpr size_t SauceRecordBytes = 128;
constexpr size_t SauceCommentCountOffset = 104;
constexpr size_t SauceCommentLineBytes = 64;
constexpr size_t SauceIdBytes = 5;  // "SAUCE", "COMNT"

}  // namespace

TypedAnsFile TypedBytesOfAnsFile(const std::string& file) {
  TypedAnsFile typed;
  size_t end = file.size();
  if (end >= SauceRecordBytes && file.compare(end - SauceRecordBytes, SauceIdBytes, "SAUCE") == 0) {
    // The cast keeps a count above 127 from turning negative where char is signed.
    size_t comments = static_cast<uint8_t>(file[end - SauceRecordBytes + SauceCommentCountOffset]);
    end -= SauceRecordBytes;
    size_t block = SauceIdBytes + SauceCommentLineBytes * comments;
    // With 2 comments the block is 5 + 2 * 64 = 133 bytes. If "COMNT" does not stand there, the
    // record alone is dropped.
    if (comments > 0 && end >= block && file.compare(end - block, SauceIdBytes, "COMNT") == 0) end -= block;
    typed.SauceLeftOut = true;
  }
  size_t endOfFile = file.find(EndOfFile);
  // Without a ^Z, find gives npos, which is never below end. A ^Z inside the trailer does not
  // count either.
  if (endOfFile < end) {
    end = endOfFile;
    typed.CutAtEndOfFile = true;
  }
  typed.Bytes = file.substr(0, end);
  return typed;
}

void ScrollbackScreen::Play(const uint8_t* bytes, size_t count) {
  // A byte at a time: one byte scrolls the screen once at most, and only from the bottom row,
  // so the top row is kept there until it is known whether it stays.
  VideoCell top[ScreenColumns];
  for (size_t at = 0; at < count; ++at) {
    bool mayScroll = Shown.Screen().Row == ScreenTextRows - 1;
    if (mayScroll) std::memcpy(top, Shown.Cells(), sizeof top);
    uint64_t before = Shown.Screen().RowsScrolled;
    Shown.Play(bytes + at, 1);
    if (mayScroll && Shown.Screen().RowsScrolled != before) Scrolled.insert(Scrolled.end(), top, top + ScreenColumns);
  }
}

std::string ScrollbackDump(const ScrollbackScreen& screen, const std::string& name) {
  const std::vector<VideoCell>& scrolled = screen.ScrolledOff();
  size_t scrolledRows = scrolled.size() / ScreenColumns;
  // Rows count on from the kept ones: with 10 kept, row 10 is the screen's first.
  auto cellAt = [&](size_t row, int column) {
    return row < scrolledRows ? scrolled[row * ScreenColumns + column]
                              : screen.Cells()[(row - scrolledRows) * ScreenColumns + column];
  };
  size_t rows = scrolledRows + ScreenTextRows;
  std::string dump = name + ": " + std::to_string(scrolledRows) + " rows scrolled off, then the screen's " +
                     std::to_string(ScreenTextRows) + "; characters\n";
  for (size_t row = 0; row < rows; ++row) {
    for (int column = 0; column < ScreenColumns; ++column) dump += Cp437ToUtf8(cellAt(row, column).Character);
    dump += '\n';
  }
  dump += name + ": attributes\n";
  char hex[3];
  for (size_t row = 0; row < rows; ++row) {
    for (int column = 0; column < ScreenColumns; ++column) {
      std::snprintf(hex, sizeof hex, "%02X", cellAt(row, column).Attribute);
      dump += hex;
    }
    dump += '\n';
  }
  return dump;
}
