// The texts of the shell's seven menus. Each table is filled once at start-up and never
// changes; what each entry does is the dispatcher's, by table and entry number. The titles are
// the (content/README.md tells what stands behind each). Numbered entries keep their
// forms: information "N. " and a title with trailing blanks; the other lists a number field of
// four columns; the story entries of the articles carry their label in the same column.
#include "shell/menu_tables.h"

#include <algorithm>
#include <cstring>

// Zeroed until the Init functions run, and FillMenuTables calls all seven before the first list is
// shown. The sizes 13, 19, 25, 10 and 54 recur as the lengths of the action tables in
// menu_dispatch.cpp, and nothing ties the two together at compile time: an entry added here
// without an action there would run nothing when chosen.
MenuItemTable<13> InformationMenu{};
MenuItemTable<19> ReviewsMenu{};
MenuItemTable<25> ArticlesMenu{};
MenuItemTable<2> ArtMenu{};
MenuItemTable<10> TopTenMenu{};
MenuItemTable<54> GalleryMenu{};
MenuItemTable<2> DepartureMenu{};

// The text must not lie inside the item itself, since the field is wiped before the copy. A text
// of the full 60 characters has no zero behind it, so readers have to go by Length.
void SetMenuItem(MenuItem& item, std::string_view text) {
  // The cut keeps the copy inside Text and the length inside one byte: 70 characters are stored as
  // the first 60 with Length 60, and "Quit Magazine" gets Length 13.
  size_t length = std::min(text.size(), static_cast<size_t>(MenuItemSize));
  item.Length = static_cast<uint8_t>(length);
  // Wiping the whole field leaves no tail of a longer earlier text behind a shorter one; behind
  // "Quit Magazine" 47 zero bytes remain.
  std::memset(item.Text, 0, sizeof item.Text);
  std::memcpy(item.Text, text.data(), length);
}

// Titles pair with InformationActions by position alone. Entries 1 to 3 open articles, 4 to 10
// show packed screens and 11 to 13 run the LOAD programs, so moving a title gives it another
// action.
void InitInformationMenu() {
  SetMenuItem(InformationMenu[0], "1. Table of Contents  ");
  SetMenuItem(InformationMenu[1], "2. A Word from the Editor  ");
  SetMenuItem(InformationMenu[2], "3. Notes from the Coder  ");
  // This entry and entry 7 bring back TitleScreen1 and TitleScreen2, the screens MagazineMain
  // shows at start-up.
  SetMenuItem(InformationMenu[3], "4. Title Screen  ");
  SetMenuItem(InformationMenu[4], "5. Using the Magazine  ");
  SetMenuItem(InformationMenu[5], "6. Murkveil Members  ");
  SetMenuItem(InformationMenu[6], "7. Staff & Credits  ");
  SetMenuItem(InformationMenu[7], "8. Joining Murkveil  ");
  SetMenuItem(InformationMenu[8], "9. Distribution Boards  ");
  SetMenuItem(InformationMenu[9], "10. Greetings    ");
  // Runs LOAD1.EXE, which MagazineMain also starts before the title screens when the machine has
  // an EGA or VGA.
  SetMenuItem(InformationMenu[10], "11. Magazine Intro  ");
  SetMenuItem(InformationMenu[11], "12. Drowned Bell Intro  ");
  SetMenuItem(InformationMenu[12], "13. Frostbyte Invitation  ");
}

// Pairs by position with ReviewActions, where the digits don't follow the printed numbers: entry 3
// runs NEWKRV.EXE with 0 and entry 4 KRVVIEW.EXE with 2. A new order here needs the same order
// there.
void InitReviewsMenu() {
  SetMenuItem(ReviewsMenu[0], "1.  Brasswing Squadron");
  SetMenuItem(ReviewsMenu[1], "2.  Ironhollow");
  SetMenuItem(ReviewsMenu[2], "3.  Moth & Lantern");
  SetMenuItem(ReviewsMenu[3], "4.  Neon Skid");
  SetMenuItem(ReviewsMenu[4], "5.  Deepcore Miner");
  SetMenuItem(ReviewsMenu[5], "6.  Starfreight Tycoon");
  SetMenuItem(ReviewsMenu[6], "7.  Kettle Knights");
  SetMenuItem(ReviewsMenu[7], "8.  Vaultbreaker");
  SetMenuItem(ReviewsMenu[8], "9.  Gloomwater Pinball");
  // From here on one blank follows the point instead of two, so that all titles start in the fifth
  // column.
  SetMenuItem(ReviewsMenu[9], "10. Tidewar");
  SetMenuItem(ReviewsMenu[10], "11. Sorrowgate II");
  SetMenuItem(ReviewsMenu[11], "12. Pocket Goblins");
  SetMenuItem(ReviewsMenu[12], "13. Fistline");
  SetMenuItem(ReviewsMenu[13], "14. Hexwind Tactics");
  SetMenuItem(ReviewsMenu[14], "15. Crumbling Spires");
  SetMenuItem(ReviewsMenu[15], "16. Captain Parsnip");
  SetMenuItem(ReviewsMenu[16], "17. Blacktide Raiders");
  SetMenuItem(ReviewsMenu[17], "18. Orbital Golf");
  SetMenuItem(ReviewsMenu[18], "19. The Clockmaker's Heir");
}

// The printed number is not the number of the article: the dispatcher takes the record from
// ArticleRecords, by position. The first three entries give records 0 to 2, but entry 4 gives 5.
void InitArticlesMenu() {
  SetMenuItem(ArticlesMenu[0], "1.  Scene News");
  SetMenuItem(ArticlesMenu[1], "2.  Murkveil News");
  SetMenuItem(ArticlesMenu[2], "3.  Interview: Ashvane");
  SetMenuItem(ArticlesMenu[3], "4.  Shading with Half Blocks");
  SetMenuItem(ArticlesMenu[4], "5.  ANSI Editors Compared");
  SetMenuItem(ArticlesMenu[5], "6.  Four Channels of Mood");
  SetMenuItem(ArticlesMenu[6], "7.  BBS Spotlight");
  SetMenuItem(ArticlesMenu[7], "8.  Frostbyte '96 Report");
  // Opens record 3, out of sequence, so entry 10 goes on with record 10 after entry 8 had 9.
  SetMenuItem(ArticlesMenu[8], "9.  The Scene Charts");
  SetMenuItem(ArticlesMenu[9], "10. The Mailbag");
  SetMenuItem(ArticlesMenu[10], "11. In Defence of ASCII");
  SetMenuItem(ArticlesMenu[11], "12. A Short History of Packs");
  SetMenuItem(ArticlesMenu[12], "13. Interview: Lullwater");
  SetMenuItem(ArticlesMenu[13], "14. Sixteen Colours");
  // Opens record 4, the other one left out near the top; entry 16 then goes on with 15.
  SetMenuItem(ArticlesMenu[14], "15. The Rise of Door Games");
  SetMenuItem(ArticlesMenu[15], "16. The Last Sysop       (Story)");
  SetMenuItem(ArticlesMenu[16], "17. Carrier Lost         (Story)");
  SetMenuItem(ArticlesMenu[17], "18. Nine Nodes Down      (Story)");
  SetMenuItem(ArticlesMenu[18], "19. Ghost in the Buffer  (Story)");
  SetMenuItem(ArticlesMenu[19], "20. Midnight Upload      (Story)");
  SetMenuItem(ArticlesMenu[20], "21. The Glass Modem      (Story)");
  // This entry and the next are crossed over in ArticleRecords: entry 22 opens record 22 and entry
  // 23 record 21.
  SetMenuItem(ArticlesMenu[21], "22. Salt on the Wire     (Story)");
  SetMenuItem(ArticlesMenu[22], "23. The Ninth Palette    (Story)");
  // Opens record 24; record 23 belongs to entry 2 of the information menu.
  SetMenuItem(ArticlesMenu[23], "24. Where Cursors Sleep  (Story)");
  SetMenuItem(ArticlesMenu[24], "25. Coming in Issue #2");
}

// OpenArtSubList takes entry 1 as the gallery and anything else as the top ten, so these two texts
// must keep their order. Neither has a number field.
void InitArtMenu() {
  SetMenuItem(ArtMenu[0], "The Ashvane Gallery of ANSi");
  SetMenuItem(ArtMenu[1], "Top 10 Ansis");
}

// Pairs by position with TopTenContent. All ten are content routines of the overlay file, with
// none run as a program: entry 1 is routine 13 and entry 10 routine 6.
void InitTopTenMenu() {
  SetMenuItem(TopTenMenu[0], "1.  Lantern Wharf  ");
  SetMenuItem(TopTenMenu[1], "2.  Copper Saints  ");
  SetMenuItem(TopTenMenu[2], "3.  Nightglass     ");
  SetMenuItem(TopTenMenu[3], "4.  Marrowgate     ");
  SetMenuItem(TopTenMenu[4], "5.  Iron Orchard   ");
  SetMenuItem(TopTenMenu[5], "6.  Bell of Salt   ");
  SetMenuItem(TopTenMenu[6], "7.  Frost Engine   ");
  SetMenuItem(TopTenMenu[7], "8.  Velvet Ruin    ");
  SetMenuItem(TopTenMenu[8], "9.  Hollow King    ");
  SetMenuItem(TopTenMenu[9], "10. Tin Angels     ");
}

// Pairs by position with GalleryActions, which mixes content routines and programs. Entry 1 is
// content routine 8, while entry 54 runs VUNO4.EXE with 2.
void InitGalleryMenu() {
  SetMenuItem(GalleryMenu[0], "1.  The Gallery Opens - Ashvane  ");
  SetMenuItem(GalleryMenu[1], "2.  Drowned Chapel - Ashvane    ");
  SetMenuItem(GalleryMenu[2], "3.  Saltglass Choir - Ashvane   ");
  SetMenuItem(GalleryMenu[3], "4.  Moth Cartographer - Ashvane ");
  SetMenuItem(GalleryMenu[4], "5.  Lighthouse Keeper - Ashvane ");
  SetMenuItem(GalleryMenu[5], "6.  Cathedral of Rust - Ashvane ");
  SetMenuItem(GalleryMenu[6], "7.  Ninefold Stair - Ashvane    ");
  SetMenuItem(GalleryMenu[7], "8.  Ember Widow - Ashvane       ");
  SetMenuItem(GalleryMenu[8], "9.  Coldwater Saint - Ashvane   ");
  SetMenuItem(GalleryMenu[9], "10. Glass Heron - Vesper      ");
  SetMenuItem(GalleryMenu[10], "11. Pale Engine - Petrichor   ");
  SetMenuItem(GalleryMenu[11], "12. Night Ferry - Petrichor   ");
  SetMenuItem(GalleryMenu[12], "13. Sunken Bells - Skald      ");
  SetMenuItem(GalleryMenu[13], "14. Murkveil Logo - Skald     ");
  SetMenuItem(GalleryMenu[14], "15. Overdraw - Skald          ");
  SetMenuItem(GalleryMenu[15], "16. Wolf Hour - Marrow        ");
  SetMenuItem(GalleryMenu[16], "17. Thornwick Abbey - Marrow  ");
  SetMenuItem(GalleryMenu[17], "18. Black Candle - Inkling    ");
  SetMenuItem(GalleryMenu[18], "19. Paper Crown - Inkling     ");
  SetMenuItem(GalleryMenu[19], "20. Drowned Bell - Saltmoth   ");
  SetMenuItem(GalleryMenu[20], "21. Tidewrack - Tesserae      ");
  SetMenuItem(GalleryMenu[21], "22. Quiet Forge - Tesserae    ");
  SetMenuItem(GalleryMenu[22], "23. Under Ice - Wyrmlight     ");
  SetMenuItem(GalleryMenu[23], "24. Korvale Logo - Wyrmlight  ");
  SetMenuItem(GalleryMenu[24], "25. Old Gods - Wyrmlight      ");
  SetMenuItem(GalleryMenu[25], "26. Shifting Sands - Oxbow    ");
  SetMenuItem(GalleryMenu[26], "27. Arrowhead - Oxbow         ");
  SetMenuItem(GalleryMenu[27], "28. The Lighthouse - Ashvane  ");
  // The same picture as entry 1 of the top ten: both lead to content routine 13.
  SetMenuItem(GalleryMenu[28], "29. Lantern Wharf - Ashvane   ");
  SetMenuItem(GalleryMenu[29], "30. Two Winters - Kindle      ");
  SetMenuItem(GalleryMenu[30], "31. Long Descent - Pallor     ");
  SetMenuItem(GalleryMenu[31], "32. Ashen Mask - Pallor       ");
  SetMenuItem(GalleryMenu[32], "33. Rivet City - Rivet        ");
  SetMenuItem(GalleryMenu[33], "34. Gearbox Heart - Rivet     ");
  SetMenuItem(GalleryMenu[34], "35. Backwards Rain - Halftone ");
  SetMenuItem(GalleryMenu[35], "36. Candle Flicker - Halftone ");
  SetMenuItem(GalleryMenu[36], "37. Stone Hymn - Lintel       ");
  SetMenuItem(GalleryMenu[37], "38. Small Hours - Lintel      ");
  SetMenuItem(GalleryMenu[38], "39. Gallows Moon - Sunder     ");
  SetMenuItem(GalleryMenu[39], "40. Ferrous - Sunder          ");
  // Shared with entry 7 of the top ten through content routine 11.
  SetMenuItem(GalleryMenu[40], "41. Frost Engine - Grue       ");
  SetMenuItem(GalleryMenu[41], "42. Bog Lantern - Grue        ");
  SetMenuItem(GalleryMenu[42], "43. Wick & Tallow - Grue      ");
  SetMenuItem(GalleryMenu[43], "44. Rook Parliament - Vesper  ");
  SetMenuItem(GalleryMenu[44], "45. Tin Halo - Vesper         ");
  SetMenuItem(GalleryMenu[45], "46. Eelgrass - Petrichor      ");
  SetMenuItem(GalleryMenu[46], "47. Inkwell - Inkling         ");
  SetMenuItem(GalleryMenu[47], "48. Cinder Path - Kindle      ");
  SetMenuItem(GalleryMenu[48], "49. Hundred Steps - Kindle    ");
  SetMenuItem(GalleryMenu[49], "50. Fathom - Nullstar         ");
  SetMenuItem(GalleryMenu[50], "51. Marsh Light - Oxbow       ");
  SetMenuItem(GalleryMenu[51], "52. Bone Orchard - Marrow     ");
  SetMenuItem(GalleryMenu[52], "53. Quarry Song - Tesserae    ");
  SetMenuItem(GalleryMenu[53], "54. Goodnight - Saltmoth      ");
}

// The dispatcher quits on entry 1 and otherwise reboots, so exchanging these texts would make the
// quit line restart the machine.
void InitDepartureMenu() {
  SetMenuItem(DepartureMenu[0], "Quit Magazine");
  SetMenuItem(DepartureMenu[1], "Reboot System");
}
