// The packed screen decoder.
#include <gtest/gtest.h>

#include <vector>

#include "common/packed_screen.h"

namespace {

struct Screen {
  VideoCell Cells[ScreenCells];
  Screen() {
    for (VideoCell& cell : Cells) cell = VideoCell{'.', 0x77};
  }
  const VideoCell& At(int column, int row) const { return Cells[(row - 1) * ScreenColumns + (column - 1)]; }
  void Unpack(const std::vector<uint8_t>& bytes) {
    UnpackScreen(bytes.data(), Cells, static_cast<uint16_t>(bytes.size()));
  }
};

TEST(UnpackScreen, LengthZeroDrawsNothing) {
  Screen screen;
  std::vector<uint8_t> bytes{15, 'A'};
  UnpackScreen(bytes.data(), screen.Cells, 0);
  EXPECT_EQ(screen.At(1, 1).Character, '.');
}

TEST(UnpackScreen, AttributeCodes) {
  // A picture that sets no colour draws black on black; 15 then 16 gives 0Fh, 20 gives 4Fh,
  // 27 flips the blink bit (CFh) and 3 then only the foreground (C3h). 28..31 do nothing.
  Screen screen;
  screen.Unpack({'a', 15, 16, 'b', 20, 'c', 27, 'd', 3, 'e', 28, 29, 30, 31, 'f'});
  const uint8_t expected[] = {0x00, 0x0F, 0x4F, 0xCF, 0xC3, 0xC3};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(screen.At(i + 1, 1).Character, 'a' + i);
    EXPECT_EQ(screen.At(i + 1, 1).Attribute, expected[i]) << i;
  }
  EXPECT_EQ(screen.At(7, 1).Character, '.');
}

TEST(UnpackScreen, Runs) {
  Screen screen;
  screen.Unpack({7, 17, 25, 0, 'x', 24, 25, 255, 'y', 24, 24, 26, 4, 1});
  EXPECT_EQ(screen.At(1, 1).Character, ' ');
  EXPECT_EQ(screen.At(1, 1).Attribute, 0x17);
  EXPECT_EQ(screen.At(2, 1).Character, 'x');
  // 256 blanks from row 2 reach 16 cells into row 5 ... and 'y' after them.
  EXPECT_EQ(screen.At(16, 5).Character, ' ');
  EXPECT_EQ(screen.At(17, 5).Character, 'y');
  // The next row starts 160 bytes after row 2's start, not after the write position: row 3,
  // where the run's cells are drawn over by the five copies of character 1 (skipping a row).
  EXPECT_EQ(screen.At(1, 4).Character, 1);
  EXPECT_EQ(screen.At(5, 4).Character, 1);
  EXPECT_EQ(screen.At(6, 4).Character, ' ');
}

TEST(UnpackScreen, LongRowContinuesOnTheNextRow) {
  Screen screen;
  std::vector<uint8_t> bytes{7, 16};
  for (int i = 0; i < 82; ++i) bytes.push_back('a');
  bytes.push_back(24);
  bytes.push_back('b');
  screen.Unpack(bytes);
  EXPECT_EQ(screen.At(1, 2).Character, 'b');
  EXPECT_EQ(screen.At(2, 2).Character, 'a');
  EXPECT_EQ(screen.At(3, 2).Character, '.');
}

TEST(UnpackScreen, NothingBeyondTheScreenOrTheCountedBytes) {
  std::vector<VideoCell> memory(ScreenCells + 16, VideoCell{'.', 0});
  std::vector<uint8_t> bytes{7, 16};
  for (int row = 0; row < 25; ++row) bytes.push_back(24);
  bytes.insert(bytes.end(), {'z', 25, 255});  // a 26th row, beyond the screen
  UnpackScreen(bytes.data(), memory.data(), static_cast<uint16_t>(bytes.size()));
  for (int i = ScreenCells; i < ScreenCells + 16; ++i) EXPECT_EQ(memory[i].Character, '.');
  // A run whose operands lie past the length reads nothing of them.
  std::vector<uint8_t> truncated{7, 16, 26, 5};
  UnpackScreen(truncated.data(), memory.data(), static_cast<uint16_t>(truncated.size()));
  EXPECT_EQ(memory[0].Character, '.');
}

}  // namespace
