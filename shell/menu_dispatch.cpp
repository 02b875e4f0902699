/*
 * Turns a key pressed in a menu list into what the shell does next. A selection goes from
 * MenuDispatch to RunSelectedEntry, which stores the screen, looks the entry up in the current
 * menu's table and has RunAction carry it out; SlideMenuBack then returns the stored menu.
 * Sideways keys and Esc change CurrentMenu and ArtMenuMode instead, and the main loop shows the
 * list these two select. Quitting and rebooting both give the viewer programs their delivered
 * names back first.
 */
#include "shell/menu_dispatch.h"

#include <random>
#include <string>

#include "common/key_codes.h"
#include "common/packed_screen.h"
#include "common/screen_helpers.h"
#include "content/shell_pictures.h"
#include "platform/bios/video_bios.h"
#include "platform/console/console.h"
#include "platform/dos/dos.h"
#include "platform/music/music.h"
#include "platform/overlay/overlay.h"
#include "platform/runtime/runtime.h"
#include "platform/windows/windows.h"
#include "shell/article_reader.h"
#include "shell/child_program.h"
#include "shell/color_chooser.h"
#include "shell/install_renaming.h"
#include "shell/list_menu.h"
#include "shell/magazine_main.h"
#include "shell/menu_tables.h"
#include "shell/sound_config_dialog.h"

namespace {

constexpr int CapturedMenuScreen = 1;

enum class ActionKind { None, Article, InformationScreen, Program, Content };

struct Action {
  ActionKind Kind = ActionKind::None;
  int Number = 0;                        // the article or the content routine
  const PackedScreen* Screen = nullptr;  // the information screen
  const char* ProgramName = nullptr;
  char Digit = 0;                        // the program's argument; 0 for none
};

constexpr Action Article(int record) { return Action{ActionKind::Article, record, nullptr, nullptr, 0}; }
constexpr Action Screen(const PackedScreen& screen) { return Action{ActionKind::InformationScreen, 0, &screen, nullptr, 0}; }
constexpr Action Program(const char* name, char digit = 0) { return Action{ActionKind::Program, 0, nullptr, name, digit}; }
constexpr Action Content(int routine) { return Action{ActionKind::Content, routine, nullptr, nullptr, 0}; }

const Action InformationActions[13] = {
    Article(26),          Article(23),          Article(27),         Screen(TitleScreen1), Screen(InfoScreen5),
    Screen(InfoScreen6),  Screen(TitleScreen2), Screen(InfoScreen8), Screen(InfoScreen9),  Screen(InfoScreen10),
    Program("LOAD1.EXE"), Program("LOAD2.EXE"), Program("LOAD3.EXE"),
};

// The digit is an index into the viewer's own record map, not a record number: entry 4 starts
// KRVVIEW with 2, which its map turns into record 3, and entry 15 starts NEWKRV with 1, which is
// record 4.
const Action ReviewActions[19] = {
    Program("KRVVIEW.EXE", '0'), Program("KRVVIEW.EXE", '1'), Program("NEWKRV.EXE", '0'),  Program("KRVVIEW.EXE", '2'),
    Program("KRVVIEW.EXE", '3'), Program("NEWKRV.EXE", '2'),  Program("KRVVIEW.EXE", '4'), Program("KRVVIEW.EXE", '5'),
    Program("KRVVIEW.EXE", '6'), Program("KRVVIEW.EXE", '7'), Program("KRVVIEW.EXE", '8'), Program("NEWKRV.EXE", '3'),
    Program("NEWKRV.EXE", '8'),  Program("NEWKRV.EXE", '7'),  Program("NEWKRV.EXE", '1'),  Program("NEWKRV.EXE", '4'),
    Program("NEWKRV.EXE", '5'),  Program("KRVVIEW.EXE", '9'), Program("NEWKRV.EXE", '6'),
};

// Menu order differs from record order: entry 9 opens record 3. Records 23, 26 and 27 are left out
// here and reached through InformationActions.
constexpr int ArticleRecords[25] = {0, 1, 2, 5, 6, 7, 8, 9, 3, 10, 11, 12, 13, 14, 4, 15, 16, 17, 18, 19, 20, 22, 21, 24, 25};

constexpr int TopTenContent[10] = {13, 14, 12, 9, 10, 4, 11, 7, 5, 6};

const Action GalleryActions[54] = {
    Content(8),                 Content(24),                Content(23),                Content(15),
    Program("VUNO8.EXE", '1'),  Program("VUNO9.EXE", '3'),  Program("VUNO9.EXE", '4'),  Content(1),
    Content(2),                 Content(3),                 Content(16),                Content(17),
    Program("VUNO3.EXE", '1'),  Program("VUNO3.EXE", '4'),  Program("VUNO3.EXE", '2'),  Program("VUNO3.EXE", '3'),
    Program("VUNO3.EXE", '5'),  Content(20),                Content(21),                Content(18),
    Content(19),                Content(22),                Program("VUNO.EXE", '1'),   Program("VUNO.EXE", '2'),
    Program("VUNO.EXE", '3'),   Program("VUNO.EXE", '4'),   Program("VUNO10.EXE", '1'), Program("VUNO10.EXE", '2'),
    Content(13),                Program("VUNO10.EXE", '3'), Program("VUNO2.EXE", '1'),  Program("VUNO2.EXE", '2'),
    Program("VUNO2.EXE", '3'),  Program("VUNO2.EXE", '4'),  Program("VUNO9.EXE", '1'),  Program("VUNO9.EXE", '2'),
    Program("VUNO7.EXE", '6'),  Program("VUNO9.EXE", '5'),  Program("VUNO7.EXE", '5'),  Program("VUNO7.EXE", '4'),
    Content(11),                Program("VUNO7.EXE", '3'),  Program("VUNO7.EXE", '2'),  Program("VUNO7.EXE", '1'),
    Program("VUNO5.EXE", '4'),  Program("VUNO5.EXE", '3'),  Program("VUNO4.EXE", '7'),  Program("VUNO5.EXE", '2'),
    Program("VUNO5.EXE", '1'),  Program("VUNO4.EXE", '6'),  Program("VUNO4.EXE", '5'),  Program("VUNO4.EXE", '4'),
    Program("VUNO4.EXE", '3'),  Program("VUNO4.EXE", '2'),
};

void RunAction(const Action& action) {
  switch (action.Kind) {
    case ActionKind::Article:
      ShowArticle(static_cast<int16_t>(action.Number));
      break;
    case ActionKind::InformationScreen:
      ClearWindow();
      UnpackScreen(action.Screen->Data, VideoMemory(), action.Screen->Length);
      PressAnyKey();
      break;
    case ActionKind::Program:
      // A Digit of 0 means no argument, while the character '0' is 48 and is passed on, as the
      // first review of each viewer needs.
      RunChildProgram(action.ProgramName, action.Digit == 0 ? NoArgument : DigitArgument(action.Digit));
      break;
    case ActionKind::Content:
      OverlayContent(action.Number);
      break;
    case ActionKind::None:
      break;
  }
}

// The action of an entry of a table, or none for a number outside it.
template <size_t Count>
Action EntryAction(const Action (&table)[Count], uint8_t entry) {
  // Testing for 1 first keeps entry 0 from indexing in front of the table; the empty action makes
  // RunAction do nothing.
  return entry >= 1 && entry <= Count ? table[entry - 1] : Action{};
}

// Shows no list itself: it sets the mode, and the main loop's next pass picks the list by it. The
// gallery also brings its own screen and layout, while the top ten keeps those of the menu.
void OpenArtSubList(uint8_t entry) {
  if (entry == 1) {
    ArtMenuMode = ArtGallery;
    SetBackgroundColor(0);
    ClearWindow();
    UnpackScreen(GalleryScreen.Data, VideoMemory(), GalleryScreen.Length);
    ResetListLayout();
    ListMenuSettingsRecord.AnchorColumn = 35;
    ListMenuSettingsRecord.TopRow = 8;
    ListMenuSettingsRecord.VisibleRows = 10;
  } else {
    ArtMenuMode = ArtTopTenList;
  }
}

void RunSelectedEntry(uint8_t current) {
  CreateScreenBuffer(CapturedMenuScreen, 25);
  // Must come before the action, which draws over the menu.
  CaptureScreen(CapturedMenuScreen);
  SetBackgroundColor(0);
  switch (CurrentMenu) {
    case 1:
      RunAction(EntryAction(InformationActions, current));
      SlideMenuBack();
      break;
    case 2:
      RunAction(EntryAction(ReviewActions, current));
      SlideMenuBack();
      break;
    case 3:
      if (current >= 1 && current <= 25) RunAction(Article(ArticleRecords[current - 1]));
      SlideMenuBack();
      break;
    case 4:
      if (ArtMenuMode == ArtTopList) {
        OpenArtSubList(current);
        // Sliding back here would cover the gallery screen just drawn with the old menu.
        return;
      }
      if (ArtMenuMode == ArtTopTenList) {
        if (current >= 1 && current <= 10) RunAction(Content(TopTenContent[current - 1]));
      } else {
        RunAction(EntryAction(GalleryActions, current));
      }
      SetBackgroundColor(0);
      PressAnyKey();
      SlideMenuBack();
      break;
    case 5:
      // QuitMagazine does not return, so only the other entries reach the reboot.
      if (current == 1) QuitMagazine();
      RebootMachine();
    default:
      break;
  }
}

// The pseudo-random generator is seeded afresh from the time of day at every slide.
int RandomWay() {
  int hour = 0, minute = 0, second = 0, hundredths = 0;
  DosGetTime(hour, minute, second, hundredths);
  // The seed is the count of hundredths since midnight: 01:02:03.04 gives 372304.
  return SlideWayOfSeed(static_cast<uint32_t>(((hour * 60 + minute) * 60 + second) * 100 + hundredths));
}

}  // namespace

int SlideWayOfSeed(uint32_t seed) {
  // Deviation: the seed is mixed before the draw. Seeds a hundredth apart differ by one, and a
  // linear generator's first draw moves by only its multiplier a step, so unmixed the same way
  // came out for minutes at a time and the four followed in a fixed cycle.
  seed ^= seed >> 16;
  seed *= 0x7FEB352Du;
  seed ^= seed >> 15;
  seed *= 0x846CA68Bu;
  seed ^= seed >> 16;
  // At midnight exactly the seed is 0 and the mixing leaves it 0; the standard generator then
  // starts from 1, so the draw still works.
  std::minstd_rand generator(seed);
  static constexpr int Ways[4] = {1, 0, 3, 2};  // from the top, the bottom, the left, the right
  return Ways[std::uniform_int_distribution<int>(0, 3)(generator)];
}

// The order of the steps matters because each may rewrite the key for the next: Esc can become
// KeyRight, and mouse movements become arrow keys, before the sideways step at the end reads them.
// The list sees the rewritten key.
void MenuDispatch(KeyCode& key, uint8_t current) {
  if (key == KeyF2) {
    SoundConfigDialog();
  } else if (key == KeyF3) {
    SelectColorDialog();
  }
  if (key == KeyEnter || key == MouseLeftButton || key == MouseRightButton) {
    bool opensArtSubList = CurrentMenu == 4 && ArtMenuMode == ArtTopList;
    RunSelectedEntry(current);
    // Deviation: a mouse button on the art menu's top list ends the two-entry list as Enter does
    // (Enter is the list's select key), so that the chosen sub-list is shown at once.
    if (opensArtSubList) key = KeyEnter;
  }
  if (key == KeyEscape) {
    // Only the art mode is looked at: after the top ten was left sideways, Esc in any menu
    // brings the menu screen back and stays in that menu instead of quitting.
    if (!(ArtMenuMode == ArtTopList)) {
      ArtMenuMode = ArtTopList;
      // Makes up for the step that KeyRight adds below: from menu 4 this gives 3, then 4 again.
      // Going through that step also sets ListDone, so the list ends and is shown anew.
      CurrentMenu = static_cast<int16_t>(CurrentMenu - 1);
      key = KeyRight;
      SetBackgroundColor(0);
      ClearWindow();
      UnpackScreen(MenuScreen.Data, VideoMemory(), MenuScreen.Length);
      HighlightMenuTitle();
      ResetListLayout();
    } else {
      QuitMagazine();
    }
  }
  // The gallery ignores sideways keys and is left by Esc. The KeyRight made by Esc passes, since
  // the mode is ArtTopList again by then.
  if (ArtMenuMode == ArtGallery && (key == KeyRight || key == KeyLeft || key == MouseRight || key == MouseLeft)) key = 0;
  if (key == MouseRight) key = KeyRight;
  if (key == MouseLeft) key = KeyLeft;
  if (key == KeyRight || key == KeyLeft) {
    CurrentMenu = static_cast<int16_t>(CurrentMenu + (key == KeyRight ? 1 : -1));
    ListEscaped = 0;
    ListDone = 1;
    if (CurrentMenu == 0) CurrentMenu = 5;
    if (CurrentMenu == 6) CurrentMenu = 1;
    HighlightMenuTitle();
    ListKeepPosition = 0;
    SetTextColor(8);
    SetBackgroundColor(0);
  }
}

// Relies on the capture RunSelectedEntry made; without a stored screen the wipe does nothing.
void SlideMenuBack() {
  ListEscaped = 0;
  WipeInScreen(CapturedMenuScreen, RandomWay());
  ListKeepPosition = 1;
  // Has to follow the wipe, which brings the cursor back visible.
  HideCursor();
  // Keys pressed during the slide are dropped; a vertical one waits 25 times 50 ms, or 1.25
  // seconds.
  FlushKeyboard();
}

// NEWKRV.EXE must run before the renames take that name away, and the renames must be done before
// the reset. A rename that fails goes to RunError.
void RebootMachine() {
  RunChildProgram("NEWKRV.EXE", DigitArgument('9'));
  RestoreChildPrograms();
  ClearArea(1, 1, 80, 25, 15, 0);
  MoveCursor(1, 1);
  StopModule();
  JumpToResetEntry();
}

// The routine numbers in the action tables are overlay entry numbers, passed on unchanged.
void OverlayContent(int n) { CallOverlayEntry(n); }
