/*
 * Shows one review picked by number: a packed picture goes straight into video memory, then one
 * record of the data file is handed to the shared text viewer, whose key loop keeps control until
 * the reader leaves. ReviewViewerMain starts the console, the keys and the screen writer before it
 * calls ShowReview. All that differs between builds is read through ReviewBuild, which must be set
 * first, since nothing here tests it for null.
 */
#include "review/review_viewer.h"

#include "common/screen_helpers.h"
#include "common/text_record.h"
#include "platform/bios/video_bios.h"
#include "platform/console/console.h"
#include "platform/keyinput/keyinput.h"
#include "platform/runtime/runtime.h"
#include "platform/windows/windows.h"

const ReviewBuildSettings* ReviewBuild = nullptr;

namespace {

TextRecord ReviewRecord;

constexpr uint8_t ReviewTextColor = 3;
constexpr int16_t ClosingScreenNumber = 9;

bool IsReviewNumber(int16_t number) { return number >= 0 && number < ReviewNumbers; }

}  // namespace

int16_t ReviewRecordFor(int16_t number) {
  // In NEWKRV number 3 gives record 12, while -1 or 10 fails the range test and gives record 0.
  return IsReviewNumber(number) ? ReviewBuild->ReviewRecordMap[static_cast<size_t>(number)] : 0;
}

void ShowReview(int16_t number) {
  const ReviewBuildSettings& build = *ReviewBuild;
  SetBackgroundColor(0);
  HideCursor();
  ClearWindow();
  const PackedScreen* picture = nullptr;
  if (number == ClosingScreenNumber && build.ClosingScreen != nullptr) {
    picture = build.ClosingScreen;
  } else if (IsReviewNumber(number)) {
    picture = build.ReviewHeaderScreen[static_cast<size_t>(number)];
  }
  // This has to follow ClearWindow, which would wipe the picture.
  if (picture != nullptr) UnpackScreen(picture->Data, VideoMemory(), picture->Length);
  if (number == ClosingScreenNumber && build.ClosingScreen != nullptr) {
    // The key that ends the prompt stays in the buffer for whoever reads next.
    PressAnyKey();
    return;
  }
  const ViewerWindowArea& window = build.Viewer.ViewerWindow;
  SetTextWindow(window.Left, window.Top, window.Right, window.Bottom);
  MoveCursor(1, 1);
  ReadTextRecord("KRV.DAT", ReviewRecordFor(number), ReviewRecord);
  SetTextColor(ReviewTextColor);
  MoveCursor(1, 1);
  UseTextViewer(build.Viewer, ReviewRecord);
  DrawOpeningPage();
  ViewerKeyLoop();
}

void ReviewViewerMain() {
  InitConsole();
  InitKeyInput();
  InitFastScreen();
  int16_t number = ParseNumber(ParamStr(1));
  ShowReview(number);
}
