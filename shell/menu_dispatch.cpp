#include "shell/menu_dispatch.h"

#include "common/key_codes.h"
#include "common/packed_screen.h"
#include "common/screen_helpers.h"
#include "content/shell_pictures.h"
#include "platform/bios/video_bios.h"
#include "platform/console/console.h"
#include "platform/music/music.h"
#include "platform/runtime/runtime.h"
#include "platform/windows/windows.h"
#include "shell/list_menu.h"
#include "shell/magazine_main.h"
#include "shell/menu_tables.h"

void MenuDispatch(KeyCode& key, uint8_t /*current*/) {
  if (key == KeyEscape) {
    if (!(ArtMenuMode == ArtTopList)) {
      ArtMenuMode = ArtTopList;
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

void QuitMagazine() {
  ClearArea(1, 1, 80, 25, 15, 0);
  MoveCursor(1, 1);
  StopModule();
  ShowCursor();
  Halt(0);
}
