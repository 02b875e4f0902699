// The seven menu tables of the shell and the menu bar above and below the lists.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// One entry of a menu table: a length-prefixed text of at most 60 characters in a 61-byte slot,
// as the list menu reads its tables.
struct MenuItem {
  uint8_t Length;
  char Text[60];
};
static_assert(sizeof(MenuItem) == 61);

inline constexpr int MenuItemSize = 60;

template <size_t Count>
using MenuItemTable = std::array<MenuItem, Count>;

// Puts a text into an entry, cut to 60 characters.
void SetMenuItem(MenuItem& item, std::string_view text);

extern MenuItemTable<13> InformationMenu;
extern MenuItemTable<19> ReviewsMenu;
extern MenuItemTable<25> ArticlesMenu;
extern MenuItemTable<2> ArtMenu;
extern MenuItemTable<10> TopTenMenu;
extern MenuItemTable<54> GalleryMenu;
extern MenuItemTable<2> DepartureMenu;

// Each fills its table with the titles, once at start-up.
void InitInformationMenu();
void InitReviewsMenu();
void InitArticlesMenu();
void InitArtMenu();
void InitTopTenMenu();
void InitGalleryMenu();
void InitDepartureMenu();

// The shell's layout of the list: left edge at column 21, top edge on row 9, three entries in a
// 40-column field, black on blue with the current entry black on cyan.
void ResetListLayout();

// The five titles on rows 3 and 21 in black on blue, and the current menu's in light cyan.
void DrawMenuBar();
void HighlightMenuTitle();
