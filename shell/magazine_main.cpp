/*
 * Brings the shell up in a fixed order, from the console and overlay start-up through the title
 * screens, the sound question and the song choice to the install renames, and then runs the menu
 * loop. Each pass shows the list that CurrentMenu and ArtMenuMode select, with MenuDispatch hooked
 * in to act on its keys and change those two. The loop shows lists anew until ListEscaped is set,
 * and then quits.
 */
#include "shell/magazine_main.h"

#include <string>

#include "common/packed_screen.h"
#include "common/screen_helpers.h"
#include "content/shell_pictures.h"
#include "platform/bios/video_bios.h"
#include "platform/console/console.h"
#include "platform/dos/dos.h"
#include "platform/keyinput/keyinput.h"
#include "platform/music/music.h"
#include "platform/overlay/overlay.h"
#include "platform/runtime/runtime.h"
#include "platform/windows/windows.h"
#include "shell/built_in_animations.h"
#include "shell/child_program.h"
#include "shell/color_chooser.h"
#include "shell/install_renaming.h"
#include "shell/list_menu.h"
#include "shell/menu_dispatch.h"
#include "shell/menu_tables.h"
#include "shell/music_control.h"
#include "shell/song_chooser.h"
#include "shell/sound_blaster_probe.h"
#include "shell/sound_question.h"

// Stays within 1..5 between lists, since MenuDispatch wraps 0 to 5 and 6 to 1.
int16_t CurrentMenu = 1;

namespace {

// The music must never outlive the program: every end, orderly or not, stops it first.
void StopMusicAtExit() { StopModule(); }

void ShowOverlayScreen(const uint8_t* data, uint16_t length) { UnpackScreen(data, VideoMemory(), length); }

void ShowTitleScreen(const PackedScreen& screen) {
  UnpackScreen(screen.Data, VideoMemory(), screen.Length);
  PressAnyKey();
  // Drops whatever else was typed, so that leftover keys do not dismiss the next title screen
  // unseen.
  FlushKeyboard();
  ClearWindow();
}

void FillMenuTables() {
  InitTopTenMenu();
  InitArtMenu();
  InitInformationMenu();
  InitGalleryMenu();
  InitArticlesMenu();
  InitReviewsMenu();
  InitDepartureMenu();
}

// Returns when the list ends. A number outside 1..5 would show nothing and return at once, leaving
// the main loop spinning, so CurrentMenu must stay in range.
void ShowCurrentMenuList() {
  switch (CurrentMenu) {
    case 1:
      ShowListMenu(InformationMenu.data(), MenuItemSize, InformationMenu.size());
      break;
    case 2:
      ShowListMenu(ReviewsMenu.data(), MenuItemSize, ReviewsMenu.size());
      break;
    case 3:
      ShowListMenu(ArticlesMenu.data(), MenuItemSize, ArticlesMenu.size());
      break;
    case 4:
      DrawEmptyListRow();
      if (ArtMenuMode == ArtTopTenList) {
        ShowListMenu(TopTenMenu.data(), MenuItemSize, TopTenMenu.size());
      } else if (ArtMenuMode == ArtGallery) {
        ShowListMenu(GalleryMenu.data(), MenuItemSize, GalleryMenu.size());
      } else {
        ShowListMenu(ArtMenu.data(), MenuItemSize, ArtMenu.size());
      }
      break;
    case 5:
      DrawEmptyListRow();
      ShowListMenu(DepartureMenu.data(), MenuItemSize, DepartureMenu.size());
      break;
    default:
      break;
  }
}

}  // namespace

void FlushKeyboard() { DosFlushKeyboardAndRead(); }

void DrawEmptyListRow() {
  const ListMenuSettings& settings = ListMenuSettingsRecord;
  // The top edge and the two entries take TopRow to TopRow + 2.
  int row = settings.TopRow + 3;
  int anchor = settings.AnchorColumn;
  // With the anchor at 35, blanks fill columns 29 to 32, the left edge is 33, the bar 34 to 74,
  // the right edge 75 and the last blanks 76 to 80.
  MoveCursor(anchor - 6, row);
  SetBackgroundColor(0);
  WriteText("    ");
  SetTextColor(9);
  WriteText("\xDB");
  MoveCursor(anchor - 1, row);
  SetTextColor(1);
  SetBackgroundColor(1);
  WriteText(std::string(41, ' '));
  SetTextColor(9);
  WriteText("\xDB");
  SetBackgroundColor(0);
  WriteText("     ");
}

void MagazineMain() {
  InitConsole();
  InitFastScreen();
  InitKeyInput();
  InitListMenu();
  InitSoundBlasterProbe();
  AddExitProcedure(StopMusicAtExit);
  AddExitProcedure(RestoreChildProgramsAtPowerOff);

  CurrentDevice = PcSpeakerDevice;
  SongTitle = SongTable[0].Title;
  FillDeviceNameTable();
  ChosenColor = 8;
  InitOverlayManager("Vmq#1.OVR");
  MixRate = 10000;
  ChannelVolume = 255;
  SetOverlayHandlers(OverlayHandlers{ShowOverlayScreen, RunBuiltInAnimation});
  FadeOutPalette();
  SetVideoMode(3);
  ClearWindow();
  // LOAD1.EXE is not among the renamed programs, so it can run before InstallChildPrograms.
  if (HasEgaOrVga()) RunChildProgram("LOAD1.EXE", NoArgument);
  FlushKeyboard();
  ShowTitleScreen(TitleScreen1);
  ShowTitleScreen(TitleScreen2);
  AskSoundBlaster();
  ClearWindow();
  if (CurrentDevice == NoMusicDevice) MusicOn = false;
  if (MusicOn) {
    ChooseSong();
    // From here on the song plays in the background.
    StartSong();
  }
  HideCursor();
  // Must precede the menus, whose entries start viewers such as KRVVIEW.EXE by names that the
  // renames put in place.
  InstallChildPrograms();

  CurrentMenu = 1;
  FillMenuTables();
  HideCursor();
  ListKeepPosition = 0;
  ResetListLayout();
  UnpackScreen(MenuScreen.Data, VideoMemory(), MenuScreen.Length);
  ListEscaped = 0;
  HighlightMenuTitle();
  ArtMenuMode = ArtTopList;

  do {
    KeyHook = MenuDispatch;
    ShowCurrentMenuList();
  } while (!ListEscaped);
  QuitMagazine();
}
