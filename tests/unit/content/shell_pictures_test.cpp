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

struct Area {
  int FirstColumn, LastColumn, FirstRow, LastRow;
};

// Cells another drawing owns: the picture leaves them undrawn or blank black.
void ExpectFree(const std::vector<VideoCell>& cells, Area area, const char* picture) {
  for (int row = area.FirstRow; row <= area.LastRow; ++row)
    for (int column = area.FirstColumn; column <= area.LastColumn; ++column) {
      const VideoCell& cell = At(cells, column, row);
      EXPECT_TRUE(IsUntouched(cell) || BlankOn(cell, 0)) << picture << " column " << column << " row " << row;
    }
}

constexpr Area PromptRow{21, 56, 25, 25};

// The title and information screens are held by the press-any-key prompt on row 25, columns
// 21 to 56, which takes the screen's background there.
TEST(ShellPictures, ScreensUnderThePromptLeaveItsRowFree) {
  struct Named {
    const PackedScreen* Screen;
    const char* Name;
  };
  for (Named screen : {Named{&TitleScreen1, "TitleScreen1"}, Named{&TitleScreen2, "TitleScreen2"},
                       Named{&InfoScreen5, "InfoScreen5"}, Named{&InfoScreen6, "InfoScreen6"},
                       Named{&InfoScreen8, "InfoScreen8"}, Named{&InfoScreen9, "InfoScreen9"},
                       Named{&InfoScreen10, "InfoScreen10"}})
    ExpectFree(Unpacked(*screen.Screen), PromptRow, screen.Name);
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
  for (Area area : {Area{21, 51, 9, 9}, Area{15, 66, 10, 12}, Area{22, 57, 14, 15}})
    ExpectFree(cells, area, "MenuScreen");
}

// The gallery's list lies over its screen in its own layout: the top edge on row 8, ten rows
// from column 29 (the highlight's left blocks) to 79 (a normal row's right blanks), the
// position bar on rows 20 and 21; after a piece the prompt stands on row 25.
TEST(ShellPictures, GalleryScreenLeavesTheListsCellsBlank) {
  std::vector<VideoCell> cells = Unpacked(GalleryScreen);
  for (Area area : {Area{35, 65, 8, 8}, Area{29, 79, 9, 18}, Area{36, 74, 20, 21}, PromptRow})
    ExpectFree(cells, area, "GalleryScreen");
}

// That list draws its top edge over columns 35 to 65 only and no bottom edge: the picture
// completes the frame round the rows' edges (columns 33 to 75), as the list draws them.
TEST(ShellPictures, GalleryScreenCompletesTheListsFrame) {
  std::vector<VideoCell> cells = Unpacked(GalleryScreen);
  constexpr uint8_t UpperHalf = 0xDF, FullBlock = 0xDB;
  auto expectCell = [&](int column, int row, uint8_t character, uint8_t attribute) {
    EXPECT_EQ(At(cells, column, row).Character, character) << "column " << column << " row " << row;
    EXPECT_EQ(At(cells, column, row).Attribute, attribute) << "column " << column << " row " << row;
  };
  expectCell(33, 8, FullBlock, 0x09);
  expectCell(34, 8, UpperHalf, 0x19);
  for (int column = 66; column <= 74; ++column) expectCell(column, 8, UpperHalf, 0x19);
  expectCell(75, 8, FullBlock, 0x09);
  for (int column = 33; column <= 75; ++column) expectCell(column, 19, UpperHalf, 0x09);
}

}  // namespace
