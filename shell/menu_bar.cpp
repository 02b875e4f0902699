// The menu bar on the two blue bars of the menu screen, and the shell's layout of the list.
#include <string_view>

#include "platform/console/console.h"
#include "shell/list_menu.h"
#include "shell/magazine_main.h"
#include "shell/menu_tables.h"

namespace {

struct MenuTitle {
  std::string_view Text;
  int Column;
};

// The order is that of CurrentMenu, which indexes this table less one: menu 4 takes MenuTitles[3],
// the artwork title.
constexpr MenuTitle MenuTitles[] = {
    {"Information", 7}, {"Korvale Game Reviews", 20}, {"Articles", 42}, {"ANSi Artwork", 52}, {"Departure", 66}};

constexpr int UpperBarRow = 3;
constexpr int LowerBarRow = 21;

void WriteTitle(const MenuTitle& title) {
  MoveCursor(title.Column, UpperBarRow);
  WriteText(title.Text);
  MoveCursor(title.Column, LowerBarRow);
  WriteText(title.Text);
}

}  // namespace

// Also undoes the column, top row and row count that OpenArtSubList sets for the gallery.
void ResetListLayout() {
  ListMenuSettings& settings = ListMenuSettingsRecord;
  settings.AnchorColumn = 21;
  settings.TopRow = 9;
  settings.VisibleRows = 3;
  settings.ItemWidth = 40;
  settings.NormalBackground = 1;
  settings.NormalText = 0;
  settings.HighlightText = 0;
  settings.HighlightBackground = 3;
  settings.SpareFlag = 0;
  settings.SpareColor1 = 0;
  settings.SpareColor2 = 1;
  settings.SpareColor3 = 0;
  settings.PointerLeftChar = 255;
  settings.PointerRightChar = 255;
}

void DrawMenuBar() {
  SetTextColor(0);
  SetBackgroundColor(1);
  for (const MenuTitle& title : MenuTitles) WriteTitle(title);
}

void HighlightMenuTitle() {
  // Redrawing all five titles in black removes the highlight of the menu just left.
  DrawMenuBar();
  SetTextColor(11);
  SetBackgroundColor(1);
  // The range test matters: Esc handling in MenuDispatch can step from menu 1 to 0 for a moment
  // and call this, and then no title is lit.
  if (CurrentMenu >= 1 && CurrentMenu <= 5) WriteTitle(MenuTitles[CurrentMenu - 1]);
}
