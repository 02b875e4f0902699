// The shell draws over its pictures: each must leave the cells the shell writes as it expects
// them.
#include "content/shell_pictures.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr VideoCell Untouched{'?', 0x5A};

std::vector<VideoCell> Unpacked(const PackedScreen& screen) {
  std::vector<VideoCell> cells(ScreenCells, Untouched);
  UnpackScreen(screen.Data, cells.data(), screen.Length);
  return cells;
}

const VideoCell& At(const std::vector<VideoCell>& cells, int column, int row) {
  return cells[(row - 1) * ScreenColumns + column - 1];
}

bool IsUntouched(const VideoCell& cell) { return cell.Character == Untouched.Character && cell.Attribute == Untouched.Attribute; }
bool BlankOn(const VideoCell& cell, int background) {
  return cell.Character == ' ' && ((cell.Attribute >> 4) & 7) == background;
}

// The title screens are held by the press-any-key prompt on row 25, columns 21 to 56, which
// takes the screen's background there.
TEST(ShellPictures, TitleScreensLeaveThePromptsRowFree) {
  for (const PackedScreen* screen : {&TitleScreen1, &TitleScreen2}) {
    std::vector<VideoCell> cells = Unpacked(*screen);
    for (int column = 21; column <= 56; ++column) {
      const VideoCell& cell = At(cells, column, 25);
      EXPECT_TRUE(IsUntouched(cell) || BlankOn(cell, 0)) << "column " << column;
    }
  }
}

TEST(ShellPictures, MenuScreenHasTheBarsUnderTheTitles) {
  std::vector<VideoCell> cells = Unpacked(MenuScreen);
  for (int top : {2, 20})
    for (int row = top; row <= top + 2; ++row)
      for (int column = 6; column <= 75; ++column)
        EXPECT_EQ((At(cells, column, row).Attribute >> 4) & 7, 1) << "column " << column << " row " << row;
  struct Span {
    int First, Last;
  };
  for (int row : {3, 21})
    for (Span title : {Span{7, 17}, Span{20, 39}, Span{42, 49}, Span{52, 63}, Span{66, 74}})
      for (int column = title.First; column <= title.Last; ++column)
        EXPECT_TRUE(BlankOn(At(cells, column, row), 1)) << "column " << column << " row " << row;
}

// The list's top edge, its rows and its position bar are drawn by the list itself.
TEST(ShellPictures, MenuScreenLeavesTheListsCellsBlank) {
  std::vector<VideoCell> cells = Unpacked(MenuScreen);
  struct Area {
    int FirstColumn, LastColumn, FirstRow, LastRow;
  };
  for (Area area : {Area{21, 51, 9, 9}, Area{15, 66, 10, 12}, Area{22, 57, 14, 15}})
    for (int row = area.FirstRow; row <= area.LastRow; ++row)
      for (int column = area.FirstColumn; column <= area.LastColumn; ++column) {
        const VideoCell& cell = At(cells, column, row);
        EXPECT_TRUE(IsUntouched(cell) || BlankOn(cell, 0)) << "column " << column << " row " << row;
      }
}

}  // namespace
